/*
 * Writes one diff line at a time, opening the colour before the text and closing it before the
 * final LF.
 */
#include "LineWriter.h"

namespace Tandor::Cli {

namespace {

constexpr std::string_view kReset = "\33[0m";

} // namespace

void LineWriter::startColor(std::string_view color)
{
    if (m_color && !color.empty())
        m_out << color;
}

void LineWriter::endColor(std::string_view color)
{
    if (m_color && !color.empty())
        m_out << kReset;
}

void LineWriter::line(std::string_view prefix, const TextLines &text, std::size_t i,
                      std::string_view color)
{
    startColor(color);
    m_out << prefix << text.body(i);
    std::string_view ending = text.ending(i);
    if (ending.empty()) {
        // The reset goes out before the LF, so the note below is never coloured.
        endColor(color);
        m_out << "\n\\ No newline at end of file\n";
        return;
    }
    // Only the LF is held back: a CR stays inside the colour, and a lone CR passes whole.
    if (ending.back() == '\n')
        ending.remove_suffix(1);
    m_out << ending;
    endColor(color);
    m_out << '\n';
}

void LineWriter::header(std::string_view text, std::string_view color)
{
    startColor(color);
    m_out << text;
    endColor(color);
    m_out << '\n';
}

} // namespace Tandor::Cli
