#include "TextLines.h"

#include <algorithm>
#include <cstring>

namespace {

// Splits at every CR, LF or CR LF; the piece after the last line ending is always added.
// memchr finds each LF; the next CR is looked up only once the previous one has been passed,
// so a text without CRs is searched for one only once.
std::vector<std::string_view> splitAtLineEndings(std::string_view bytes)
{
    std::vector<std::string_view> pieces;
    if (bytes.empty()) {
        pieces.push_back(bytes);
        return pieces;
    }
    pieces.reserve(static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    const char *start = bytes.data();
    const char *const end = start + bytes.size();
    const auto find = [end](const char *from, char c) {
        const auto *found = static_cast<const char *>(std::memchr(from, c, end - from));
        return found ? found : end;
    };
    const char *cr = find(start, '\r');
    for (;;) {
        const char *lf = find(start, '\n');
        if (cr < start)
            cr = find(start, '\r');
        if (cr < lf) {
            pieces.emplace_back(start, cr - start);
            start = cr + 1 == lf && lf != end ? lf + 1 : cr + 1;
            continue;
        }
        pieces.emplace_back(start, lf - start);
        if (lf == end)
            return pieces;
        start = lf + 1;
    }
}

} // namespace

TextLines TextLines::forDiff(std::string_view bytes)
{
    TextLines text;
    text.lines = splitAtLineEndings(bytes);
    if (text.lines.back().empty())
        text.lines.pop_back();
    else
        text.lastLineUnterminated = true;
    return text;
}

TextLines TextLines::forWindow(std::string_view bytes)
{
    TextLines text;
    text.lines = splitAtLineEndings(bytes);
    return text;
}
