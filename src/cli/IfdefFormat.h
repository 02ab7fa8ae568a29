#pragma once

#include "ComparedTexts.h"
#include "LineWriter.h"

#include <array>
#include <cstddef>
#include <optional>
#include <ostream>
#include <string>

namespace Tandor::Cli {

// The kinds of line group of the if-then-else output: lines both texts share, lines of A only,
// lines of B only, and a change that has both.
enum class LineGroup : std::size_t { Unchanged, Old, New, Changed };
// The kinds of line, the same first three.
enum class LineKind : std::size_t { Unchanged, Old, New };

// The formats of diff's if-then-else output (-D NAME, --GTYPE-group-format, --LTYPE-line-format).
struct IfdefFormats
{
    std::array<std::optional<std::string>, 4> groups; // by LineGroup
    std::array<std::optional<std::string>, 3> lines;  // by LineKind

    std::optional<std::string> &group(LineGroup kind) { return groups[std::size_t(kind)]; }
    const std::string &group(LineGroup kind) const { return *groups[std::size_t(kind)]; }
    const std::string &line(LineKind kind) const { return *lines[std::size_t(kind)]; }

    // The group formats -D name stands for, by LineGroup: C preprocessor conditionals on name.
    static std::array<std::string, 4> forMacro(const std::string &name);

    // Every format set: those not given take diff's defaults (lines as "%l\n"; an old or new
    // group as the changed group when that is given, else its lines alone; unchanged groups as
    // their lines; a changed group as the old group's format then the new group's).
    IfdefFormats settled() const;

    // Whether settled formats print nothing for two texts without differences.
    bool silentWhenSame() const;
};

// Writes the texts in the if-then-else formats (settled): each run of common lines through the
// unchanged group format, each hunk (grouped without context) through the format of its kind.
// A group format holds %< (the group's lines of A, each through the old line format), %> (B's,
// through the new line format), %= (A's, through the unchanged line format), the numbers of the
// group as printf conversions (%dF: the first line of B's group; e, f, l, m, n: A's line before,
// first, last, line after, count; E, F, L, M, N: B's), %(A=B?THEN:ELSE), %c'C', %c'\OOO' and %%.
// A line format holds %l (the line without its end), %L (with it), the line's number (%dn), %c
// and %%. Anything else is written as it is.
// Tabs in the lines are expanded when the writer's layout says so.
void writeIfdefFormat(LineWriter &writer, const ComparedTexts &texts, const IfdefFormats &formats);

} // namespace Tandor::Cli
