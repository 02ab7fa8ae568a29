// kestdiff output fuzzer: the diff of A and B that kestdiff prints, in the normal or the unified
// format, applied to A by a patch model that keeps line endings as bytes, gives B byte for byte.
// With -i the diff must still apply to A. With -b, -w or -B it is only run: a last line without
// its LF may then match a line with one and be printed as context before more lines, and the
// hunks left out shift the line numbers of the later ones (as with diff), which this strict
// patch model does not follow.
// Input layout: byte 0 says where the rest splits into file A and file B; byte 1 chooses the
// format (bit 0: unified), the context (bits 1-3) and the ignore options (bits 4-7).

#include "DiffPatch.h"
#include "FileComparison.h"
#include "InputFile.h"
#include "Options.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <string_view>

using namespace Tandor::Cli;

namespace {

InputFile inputFile(const char *name, std::string_view bytes)
{
    InputFile file;
    file.name = name;
    file.data = std::make_unique<char[]>(bytes.size());
    std::memcpy(file.data.get(), bytes.data(), bytes.size());
    file.size = bytes.size();
    return file;
}

[[noreturn]] void failure(const char *what, const std::string &diff)
{
    std::fprintf(stderr, "diff format fuzzer: %s\n--- diff:\n%s", what, diff.c_str());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const std::string_view rest(reinterpret_cast<const char *>(data + 2), size - 2);
    const std::size_t split = rest.size() * data[0] / 255;
    const std::string_view a = rest.substr(0, split);
    const std::string_view b = rest.substr(split);
    const unsigned mode = data[1];

    Options options;
    options.text = true;
    options.format = mode & 1 ? OutputFormat::Unified : OutputFormat::Normal;
    options.context = int32_t((mode >> 1) & 7);
    options.lineRules.ignoreCase = mode & 0x10;
    options.lineRules.ignoreSpaceChange = mode & 0x20;
    options.lineRules.ignoreAllSpace = mode & 0x40;
    options.lineRules.ignoreBlankLines = mode & 0x80;
    options.labels = {"A", "B"};
    const bool exact = (mode & 0xf0) == 0;

    std::ostringstream out;
    std::ostringstream err;
    const int status = compareInputs(options, inputFile("A", a), inputFile("B", b), out, err);
    const std::string diff = out.str();
    if (status != kSame && status != kDifferent)
        failure("trouble on text in memory", err.str());
    if ((status == kSame) != diff.empty())
        failure("the exit status does not match the output", diff);
    if (exact && (status == kSame) != (a == b))
        failure("the exit status does not match the texts", diff);
    if (options.lineRules.ignoresSpace() || options.lineRules.ignoreBlankLines)
        return 0;
    const std::optional<std::string> patched =
        mode & 1 ? applyUnifiedDiff(a, diff) : applyNormalDiff(a, diff);
    if (!patched)
        failure("the diff does not apply to A", diff);
    if (exact && *patched != b)
        failure("the diff applied to A does not give B", diff);
    return 0;
}
