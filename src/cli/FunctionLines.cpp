#include "FunctionLines.h"

#include "engine/LineKeys.h"

#include <cstdint>
#include <optional>

namespace Tandor::Cli {

namespace {

// The text -p and -F put after a hunk's header: a space and the function line without the white
// space around it, at most 40 bytes of it, as diff prints it.
std::string functionText(std::string_view line)
{
    const auto space = [](char c) { return KestDiff::isWhiteSpace(static_cast<unsigned char>(c)); };
    std::size_t start = 0;
    while (start < line.size() && space(line[start]))
        ++start;
    std::string_view text = line.substr(start, 40);
    while (!text.empty() && space(text.back()))
        text.remove_suffix(1);
    return ' ' + std::string(text);
}

} // namespace

std::vector<std::string> functionLines(const std::vector<Hunk> &hunks, const TextLines &a,
                                       const LinePattern &pattern)
{
    std::vector<std::string> functions;
    if (pattern.empty())
        return functions;
    int64_t searchedTo = 0;
    std::optional<std::size_t> lastMatch;
    for (const Hunk &hunk : hunks) {
        const int64_t stop = searchedTo;
        searchedTo = hunk.first0;
        for (int64_t i = int64_t(hunk.first0) - 1; i >= stop; --i) {
            if (pattern.matches(a.body(std::size_t(i)))) {
                lastMatch = std::size_t(i);
                break;
            }
        }
        functions.push_back(lastMatch ? functionText(a.body(*lastMatch)) : std::string());
    }
    return functions;
}

} // namespace Tandor::Cli
