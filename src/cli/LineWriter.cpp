#include "LineWriter.h"

namespace Tandor::Cli {

void LineWriter::startColor(ColorRole color)
{
    if (!m_color || color == ColorRole::None)
        return;
    const std::string &code = color == ColorRole::Header       ? m_palette.header
                              : color == ColorRole::LineNumber ? m_palette.lineNumber
                              : color == ColorRole::Delete     ? m_palette.remove
                                                               : m_palette.add;
    m_out << m_palette.left << code << m_palette.right;
}

void LineWriter::endColor(ColorRole color)
{
    if (m_color && color != ColorRole::None)
        m_out << m_palette.left << m_palette.reset << m_palette.right;
}

void LineWriter::writeMark(std::string_view prefix, bool emptyLine)
{
    const bool bare = m_layout.suppressBlankEmpty && emptyLine;
    if (prefix.size() == 2 && prefix[1] == ' ') {
        // Normal and context formats: the mark, then a space or a tab; an empty line keeps its
        // mark alone, and an unchanged one nothing.
        if (bare) {
            if (prefix[0] != ' ')
                m_out << prefix[0];
            return;
        }
        m_out << prefix[0] << (m_layout.initialTab ? '\t' : ' ');
        return;
    }
    if (prefix == " ") {
        // Unified format, an unchanged line: its mark is the space (or tab) itself.
        if (!bare)
            m_out << (m_layout.initialTab ? '\t' : ' ');
        return;
    }
    m_out << prefix;
    if (prefix.size() == 1 && m_layout.initialTab && !bare)
        m_out << '\t';
}

// Tabs become spaces up to the next tab stop, counting the columns as diff does: one for each
// printable ASCII character, none for other bytes, a backspace one back, a CR back to the
// start. After a CR within the line the mark is written again (normal and context formats).
void LineWriter::writeExpanded(std::string_view body, std::string_view prefix)
{
    const auto tabSize = uint64_t(m_layout.tabSize);
    uint64_t column = 0;
    for (std::size_t k = 0; k < body.size(); ++k) {
        const auto c = static_cast<unsigned char>(body[k]);
        switch (c) {
        case '\t': {
            const uint64_t spaces = tabSize - column % tabSize;
            column += spaces;
            for (uint64_t s = 0; s < spaces; ++s)
                m_out << ' ';
            break;
        }
        case '\r':
            m_out << '\r';
            if (prefix.size() == 2 && prefix[1] == ' ' && k + 1 < body.size())
                m_out << prefix[0] << (m_layout.initialTab ? '\t' : ' ');
            column = 0;
            break;
        case '\b':
            if (column == 0)
                break;
            --column;
            m_out << '\b';
            break;
        default:
            column += c >= 0x20 && c < 0x7f;
            m_out << char(c);
            break;
        }
    }
}

void LineWriter::line(std::string_view prefix, const TextLines &text, std::size_t i,
                      ColorRole color)
{
    startColor(color);
    const std::string_view body = text.body(i);
    std::string_view ending = text.ending(i);
    writeMark(prefix, body.empty() && !ending.empty());
    if (m_layout.expandTabs)
        writeExpanded(body, prefix);
    else
        m_out << body;
    if (ending.empty()) {
        endColor(color);
        m_out << "\n\\ No newline at end of file\n";
        return;
    }
    if (ending.back() == '\n')
        ending.remove_suffix(1);
    m_out << ending;
    endColor(color);
    m_out << '\n';
}

void LineWriter::header(std::string_view text, ColorRole color, std::string_view tail)
{
    startColor(color);
    m_out << text;
    endColor(color);
    m_out << tail << '\n';
}

void LineWriter::rawLine(const TextLines &text, std::size_t i, bool terminate)
{
    const std::string_view ending = text.ending(i);
    this->text(text.body(i));
    m_out << ending;
    if ((ending.empty() && terminate) || (!ending.empty() && ending.back() != '\n'))
        m_out << '\n';
}

void LineWriter::text(std::string_view bytes)
{
    if (m_layout.expandTabs)
        writeExpanded(bytes, {});
    else
        m_out << bytes;
}

} // namespace Tandor::Cli
