#pragma once

#include "ColorPalette.h"
#include "TextLines.h"

#include <cstddef>
#include <ostream>
#include <string_view>
#include <utility>

namespace Tandor::Cli {

// Writes the lines of a diff: each text line with its own bytes and line ending, and with
// diff's "\ No newline at end of file" after a last line without one. With colour on, the
// parts are wrapped in the escape sequences diff --color uses (its default palette, or the one
// given).
class LineWriter
{
public:
    // The role of a coloured part, which the palette gives its colour.
    enum class ColorRole { None, Header, LineNumber, Delete, Add };
    static constexpr ColorRole kHeaderColor = ColorRole::Header;
    static constexpr ColorRole kLineNumberColor = ColorRole::LineNumber;
    static constexpr ColorRole kDeleteColor = ColorRole::Delete;
    static constexpr ColorRole kAddColor = ColorRole::Add;

    LineWriter(std::ostream &out, bool color, ColorPalette palette = {})
        : m_out(out)
        , m_color(color)
        , m_palette(std::move(palette))
    {
    }

    // Writes prefix and line i of text. A line whose ending has no LF (a lone CR, only when CR
    // ends lines) is followed by one, so the diff keeps one line per text line.
    void line(std::string_view prefix, const TextLines &text, std::size_t i,
              ColorRole color = ColorRole::None);
    // Writes text and an LF, coloured when colour is on.
    void header(std::string_view text, ColorRole color = ColorRole::None);
    // Writes line i of text with its own bytes and line ending; a last line without one gets an
    // LF when terminate is set. A lone CR ending is followed by an LF, as in line().
    void rawLine(const TextLines &text, std::size_t i, bool terminate);

    // The sequences that start and end a part of the given role, when colour is on.
    void startColor(ColorRole color);
    void endColor(ColorRole color);

    std::ostream &out() { return m_out; }

private:
    std::ostream &m_out;
    bool m_color;
    ColorPalette m_palette;
};

} // namespace Tandor::Cli
