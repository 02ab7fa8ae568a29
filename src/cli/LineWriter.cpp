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

void LineWriter::line(std::string_view prefix, const TextLines &text, std::size_t i,
                      ColorRole color)
{
    startColor(color);
    m_out << prefix << text.body(i);
    std::string_view ending = text.ending(i);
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

void LineWriter::header(std::string_view text, ColorRole color)
{
    startColor(color);
    m_out << text;
    endColor(color);
    m_out << '\n';
}

void LineWriter::rawLine(const TextLines &text, std::size_t i, bool terminate)
{
    const std::string_view ending = text.ending(i);
    m_out << text.body(i) << ending;
    if ((ending.empty() && terminate) || (!ending.empty() && ending.back() != '\n'))
        m_out << '\n';
}

} // namespace Tandor::Cli
