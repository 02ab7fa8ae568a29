#include "TextLines.h"

namespace {

// Splits at every CR, LF or CR LF; the piece after the last line ending is always added.
std::vector<std::string_view> splitAtLineEndings(std::string_view bytes)
{
    std::vector<std::string_view> pieces;
    std::size_t start = 0;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c != '\n' && c != '\r')
            continue;
        pieces.push_back(bytes.substr(start, i - start));
        if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            ++i;
        start = i + 1;
    }
    pieces.push_back(bytes.substr(start));
    return pieces;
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
