// kestdiff output fuzzer: the normal-format diff of A and B, applied to A, gives B, line for line
// and with B's missing final line ending. Same input layout as kestdiff: byte 0 says where the
// rest splits into file A and file B; CR, LF and CR LF end lines.

#include "NormalFormat.h"
#include "NormalPatch.h"
#include "TextLines.h"
#include "engine/KestDiff.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <string_view>

namespace {

PatchText patchText(const TextLines &text)
{
    PatchText result;
    for (const std::string_view line : text.lines)
        result.lines.emplace_back(line);
    result.lastLineUnterminated = text.lastLineUnterminated;
    return result;
}

// What kestdiff prints: a last line without a line ending is compared as a different line from
// the same text with one, by giving it a key no real line can have.
std::string normalDiff(TextLines a, TextLines b)
{
    std::string lastA;
    std::string lastB;
    if (a.lastLineUnterminated) {
        lastA = std::string(a.lines.back()) + '\n';
        a.lines.back() = lastA;
    }
    if (b.lastLineUnterminated) {
        lastB = std::string(b.lines.back()) + '\n';
        b.lines.back() = lastB;
    }
    const std::vector<Tandor::KestDiff::Difference> diffs = Tandor::KestDiff::FindDifferences(a.lines, b.lines);
    if (a.lastLineUnterminated)
        a.lines.back().remove_suffix(1);
    if (b.lastLineUnterminated)
        b.lines.back().remove_suffix(1);
    std::ostringstream out;
    writeNormalFormat(out, a, b, diffs);
    return out.str();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (size < 1)
        return 0;
    const std::string_view rest(reinterpret_cast<const char *>(data + 1), size - 1);
    const std::size_t split = rest.size() * data[0] / 255;
    const TextLines a = TextLines::forDiff(rest.substr(0, split));
    const TextLines b = TextLines::forDiff(rest.substr(split));
    const std::string diff = normalDiff(a, b);
    const std::optional<PatchText> patched = applyNormalDiff(patchText(a), diff);
    if (!patched || !(*patched == patchText(b))) {
        std::fprintf(stderr, "normal format fuzzer: %s\n--- diff:\n%s",
                     patched ? "the diff applied to A does not give B"
                             : "the diff does not apply to A",
                     diff.c_str());
        std::abort();
    }
    if (diff.empty() != (patchText(a) == patchText(b))) {
        std::fprintf(stderr, "normal format fuzzer: empty diff for different texts or back\n");
        std::abort();
    }
    return 0;
}
