#pragma once

#include "TextLines.h"

#include <cstddef>
#include <ostream>
#include <string_view>

namespace Tandor::Cli {

// Writes the lines of a diff: each text line with its own bytes and line ending, and with
// diff's "\ No newline at end of file" after a last line without one. With colour on, the
// parts are wrapped in the escape sequences diff --color uses (its default palette).
class LineWriter
{
public:
    static constexpr std::string_view kHeaderColor = "\33[1m";
    static constexpr std::string_view kLineNumberColor = "\33[36m";
    static constexpr std::string_view kDeleteColor = "\33[31m";
    static constexpr std::string_view kAddColor = "\33[32m";

    LineWriter(std::ostream &out, bool color)
        : m_out(out)
        , m_color(color)
    {
    }

    // Writes prefix and line i of text. A line whose ending has no LF (a lone CR, only when CR
    // ends lines) is followed by one, so the diff keeps one line per text line.
    void line(std::string_view prefix, const TextLines &text, std::size_t i,
              std::string_view color = {});
    // Writes text and an LF, coloured when colour is on.
    void header(std::string_view text, std::string_view color = {});

    std::ostream &out() { return m_out; }

private:
    void startColor(std::string_view color);
    void endColor(std::string_view color);

    std::ostream &m_out;
    bool m_color;
};

} // namespace Tandor::Cli
