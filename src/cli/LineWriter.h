#pragma once

#include "TextLines.h"

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string_view>

namespace Tandor::Cli {

// Writes the lines of a diff: each text line with its own bytes and line ending, and with
// diff's "\ No newline at end of file" after a last line without one. With colour on, the
// parts are wrapped in the escape sequences diff --color uses (its default palette).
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

    static constexpr std::string_view kHeaderColor = "\33[1m";
    static constexpr std::string_view kLineNumberColor = "\33[36m";
    static constexpr std::string_view kDeleteColor = "\33[31m";
    static constexpr std::string_view kAddColor = "\33[32m";

    LineWriter(std::ostream &out, bool color)
        : m_out(out)
        , m_color(color)
    {
    }

    void setLayout(const Layout &layout) { m_layout = layout; }

    // Writes prefix and line i of text. A line whose ending has no LF (a lone CR, only when CR
    // ends lines) is followed by one, so the diff keeps one line per text line. A prefix of a
    // mark and a space (the normal and context formats: "< ", "! ", "  ") or of a mark alone
    // (unified: "-", " ") is laid out as the layout says.
    void line(std::string_view prefix, const TextLines &text, std::size_t i,
              std::string_view color = {});
    // Writes text and an LF, coloured when colour is on, with an uncoloured tail before the LF.
    void header(std::string_view text, std::string_view color = {}, std::string_view tail = {});

    std::ostream &out() { return m_out; }

private:
    void writeMark(std::string_view prefix, bool emptyLine);
    void writeExpanded(std::string_view body, std::string_view prefix);
    void startColor(std::string_view color);
    void endColor(std::string_view color);

    std::ostream &m_out;
    bool m_color;
    Layout m_layout;
};

} // namespace Tandor::Cli
