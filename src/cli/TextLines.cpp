#include "TextLines.h"

#include <algorithm>
#include <cstring>

namespace Tandor::Cli {

namespace {

const char *find(const char *from, const char *end, char c)
{
    const auto *found = static_cast<const char *>(std::memchr(from, c, std::size_t(end - from)));
    return found ? found : end;
}

// Splits after every LF; the piece after the last LF is added when it is not empty.
void splitAtLf(std::string_view bytes, std::vector<std::string_view> &lines)
{
    const char *start = bytes.data();
    const char *const end = start + bytes.size();
    while (start != end) {
        const char *lf = find(start, end, '\n');
        const char *next = lf == end ? end : lf + 1;
        lines.emplace_back(start, std::size_t(next - start));
        start = next;
    }
}

// Splits after every CR, LF or CR LF. memchr finds each LF; the next CR is looked up only once
// the previous one has been passed, so a text without CRs is searched for one only once.
void splitAtAnyEnding(std::string_view bytes, std::vector<std::string_view> &lines)
{
    const char *start = bytes.data();
    const char *const end = start + bytes.size();
    const char *cr = find(start, end, '\r');
    while (start != end) {
        const char *lf = find(start, end, '\n');
        if (cr < start)
            cr = find(start, end, '\r');
        const char *next;
        if (cr < lf)
            next = cr + 1 == lf && lf != end ? lf + 1 : cr + 1;
        else
            next = lf == end ? end : lf + 1;
        lines.emplace_back(start, std::size_t(next - start));
        start = next;
    }
}

// The length of the line ending at the end of line.
std::size_t endingLength(std::string_view line, LineModel model)
{
    if (line.empty())
        return 0;
    if (line.back() == '\n')
        return model == LineModel::AnyEnding && line.size() > 1 && line[line.size() - 2] == '\r'
                   ? 2
                   : 1;
    return model == LineModel::AnyEnding && line.back() == '\r' ? 1 : 0;
}

} // namespace

TextLines TextLines::split(std::string_view bytes, LineModel model, bool stripTrailingCr)
{
    TextLines text;
    text.m_model = model;
    text.m_stripTrailingCr = stripTrailingCr && model == LineModel::LfOnly;
    text.m_lines.reserve(std::size_t(std::count(bytes.begin(), bytes.end(), '\n')) + 1);
    if (model == LineModel::LfOnly)
        splitAtLf(bytes, text.m_lines);
    else
        splitAtAnyEnding(bytes, text.m_lines);
    return text;
}

std::vector<std::string_view> TextLines::splitForWindow(std::string_view bytes)
{
    std::vector<std::string_view> pieces;
    splitAtAnyEnding(bytes, pieces);
    for (std::string_view &piece : pieces)
        piece.remove_suffix(endingLength(piece, LineModel::AnyEnding));
    // A text that is empty or ends with a line ending has one more, empty line.
    if (bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r')
        pieces.emplace_back(bytes.data() + bytes.size(), 0);
    return pieces;
}

std::string_view TextLines::body(std::size_t i) const
{
    std::string_view line = m_lines[i];
    line.remove_suffix(endingLength(line, m_model));
    if (m_stripTrailingCr && line.size() < m_lines[i].size() && !line.empty() &&
        line.back() == '\r')
        line.remove_suffix(1);
    return line;
}

std::string_view TextLines::ending(std::size_t i) const
{
    const std::string_view line = m_lines[i];
    std::string_view end = line.substr(line.size() - endingLength(line, m_model));
    if (m_stripTrailingCr && !end.empty())
        end = "\n";
    return end;
}

bool TextLines::lastLineUnterminated() const
{
    return !m_lines.empty() && endingLength(m_lines.back(), m_model) == 0;
}

} // namespace Tandor::Cli
