#pragma once

namespace Tandor::KestDiff {

// How lines are compared: diff's ignore options, for kestdiff and the comparison window alike.
// All off, lines match only when they are identical.
struct LineRules
{
    bool ignoreCase = false;        // -i: ASCII letters compare without case
    bool ignoreSpaceChange = false; // -b: a run of white space is one space; none at the end
    bool ignoreAllSpace = false;    // -w: white space is left out
    bool ignoreBlankLines = false;  // -B: a change of blank lines only is no change

    bool ignoresSpace() const { return ignoreSpaceChange || ignoreAllSpace; }
    // Whether lines are compared by keys other than themselves.
    bool changesKeys() const { return ignoreCase || ignoresSpace(); }
    bool any() const { return changesKeys() || ignoreBlankLines; }

    bool operator==(const LineRules &) const = default;
};

// How a line's bytes are read: one byte a character (kestdiff's files), or UTF-16 code units in
// the machine's byte order (the window's texts). Only ASCII characters are white space or
// letters with a case, so both read the same rules.
enum class CodeUnit { Byte, Utf16 };

} // namespace Tandor::KestDiff
