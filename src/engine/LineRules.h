#pragma once

#include <cstdint>

namespace Tandor::KestDiff {

// How lines are compared: diff's ignore options, for kestdiff and the comparison window alike.
// All off, lines match only when they are identical.
struct LineRules
{
    bool ignoreCase = false;        // -i: ASCII letters compare without case
    bool ignoreSpaceChange = false; // -b: a run of white space is one space; none at the end
    bool ignoreAllSpace = false;    // -w: white space is left out
    bool ignoreBlankLines = false;  // -B: a change of blank lines only is no change
    // -Z: white space at the end of a line is ignored. -E: tabs compare as the spaces that
    // reach the same tab stop, every tabSize columns; -b and -w cover both, and -Z, as in diff,
    // leaves -E nothing to do. -E is compared through keys only (LineKeys), never in place.
    bool ignoreTrailingSpace = false;
    bool ignoreTabExpansion = false;
    int64_t tabSize = 8;

    bool ignoresSpace() const { return ignoreSpaceChange || ignoreAllSpace; }
    // -E with none of -b, -w, -Z: lines are compared through the keys LineKeys makes.
    bool needsMadeKeys() const
    {
        return ignoreTabExpansion && !ignoresSpace() && !ignoreTrailingSpace;
    }
    // Whether lines are compared by keys other than themselves.
    bool changesKeys() const
    {
        return ignoreCase || ignoresSpace() || ignoreTrailingSpace || needsMadeKeys();
    }
    bool any() const { return changesKeys() || ignoreBlankLines; }

    bool operator==(const LineRules &) const = default;
};

// How a line's bytes are read: one byte a character (kestdiff's files), or UTF-16 code units in
// the machine's byte order (the window's texts). Only ASCII characters are white space or
// letters with a case, so both read the same rules.
enum class CodeUnit { Byte, Utf16 };

} // namespace Tandor::KestDiff
