#pragma once

#include "engine/LineKeys.h"

#include <string_view>
#include <vector>

namespace Tandor {

// A run of UTF-16 units of one line: [start, start + length).
struct CharSpan
{
    int start = 0;
    int length = 0;

    bool operator==(const CharSpan &) const = default;
};

// The units of a line pair that differ: the runs of line A that line B does not keep, and the
// runs of line B that line A does not have. Plain C++, no Qt, so that it is tested on its own.
struct ChangedChars
{
    std::vector<CharSpan> a;
    std::vector<CharSpan> b;

    bool operator==(const ChangedChars &) const = default;
};

// Lines longer than this (in UTF-16 units) are not compared: each is one changed run.
inline constexpr int changedCharsLineLimit = 4000;

// A shortest edit script of the two lines over their UTF-16 units (Myers' greedy O(ND) search
// after the common prefix and suffix are stripped), turned into changed runs of each line. An
// equal stretch of one or two units between two changes joins them, so that coincidental matches
// do not cut a changed word into pieces. A run never splits a surrogate pair. The work is bounded:
// past changedCharsLineLimit, or when the script needs more edits than a budget that shrinks with
// the lines' length, the part between the common prefix and suffix is one changed run per line.
// Example: "int x = 10;" and "int x = 12;" give a {9, 1} and b {9, 1}.
ChangedChars findChangedChars(std::u16string_view a, std::u16string_view b);

// The same under the ignore rules: the lines' keys (KestDiff::appendKey) are compared, and each
// changed run of a key is the run of the line it comes from, so what a rule ignores (case, white
// space, the amount of it) is not marked unless it lies within a changed run. A run that covers
// the one space -b keeps for a run of white space covers that whole run.
// Example: under -w, "a = b;" and "a=c;" give a {4, 1} and b {2, 1}.
ChangedChars findChangedChars(std::u16string_view a, std::u16string_view b,
                              const KestDiff::LineRules &rules);

} // namespace Tandor
