#include "TextLines.h"

#include <algorithm>
#include <cstring>

namespace {

// Splits at every CR, LF or CR LF; the piece after the last line ending is always added.
// memchr finds each LF, then any CR in the piece before it.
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
    for (;;) {
        const auto *lf = static_cast<const char *>(std::memchr(start, '\n', end - start));
        const char *stop = lf ? lf : end;
        if (const auto *cr = static_cast<const char *>(std::memchr(start, '\r', stop - start))) {
            pieces.emplace_back(start, cr - start);
            start = cr + 1 == lf ? lf + 1 : cr + 1;
            continue;
        }
        if (!lf) {
            pieces.emplace_back(start, end - start);
            return pieces;
        }
        pieces.emplace_back(start, lf - start);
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
