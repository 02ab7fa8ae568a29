#pragma once

#include "ColorPalette.h"
#include "TextLines.h"

#include <cstddef>
#include <cstdint>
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
    // How a line's mark and text are laid out, as diff's -t, -T, --tabsize and
    // --suppress-blank-empty ask.
    struct Layout
    {
        bool expandTabs = false;         // tabs as the spaces up to the next tab stop
        bool initialTab = false;         // a tab, not a space, between mark and text
        bool suppressBlankEmpty = false; // an empty line gets its mark alone
        int64_t tabSize = 8;
    };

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

    void setLayout(const Layout &layout) { m_layout = layout; }

    // Writes prefix and line i of text. A line whose ending has no LF (a lone CR, only when CR
    // ends lines) is followed by one, so the diff keeps one line per text line. A prefix of a
    // mark and a space (the normal and context formats: "< ", "! ", "  ") or of a mark alone
    // (unified: "-", " ") is laid out as the layout says.
    void line(std::string_view prefix, const TextLines &text, std::size_t i,
              ColorRole color = ColorRole::None);
    // Writes text and an LF, coloured when colour is on, with an uncoloured tail before the LF.
    void header(std::string_view text, ColorRole color = ColorRole::None,
                std::string_view tail = {});
    // Writes line i of text with its own bytes and line ending; a last line without one gets an
    // LF when terminate is set. A lone CR ending is followed by an LF, as in line().
    void rawLine(const TextLines &text, std::size_t i, bool terminate);
    // Writes bytes of a line's text, its tabs as spaces when the layout expands them.
    void text(std::string_view bytes);

    // The sequences that start and end a part of the given role, when colour is on.
    void startColor(ColorRole color);
    void endColor(ColorRole color);

    std::ostream &out() { return m_out; }

private:
    void writeMark(std::string_view prefix, bool emptyLine);
    void writeExpanded(std::string_view body, std::string_view prefix);

    std::ostream &m_out;
    bool m_color;
    ColorPalette m_palette;
    Layout m_layout;
};

} // namespace Tandor::Cli
