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
    // False when the search ran out of work before it found the edits: then no run is given, and
    // the pair is to be shown as changed without marking characters.
    bool complete = true;

    bool operator==(const ChangedChars &) const = default;
};

// Steps of the search (units compared and diagonals visited) allowed: a little, for the lines on
// screen while the window draws, and much more for a search on a worker thread.
inline constexpr long long changedCharsQuickWork = 500'000;
inline constexpr long long changedCharsFullWork = 400'000'000;

// A shortest edit script of the two lines over their UTF-16 units, turned into changed runs of
// each line: the common prefix and suffix stripped, then Myers' O(ND) search in linear space (the
// middle snake of both directions, then each half again), so that lines of any length cost memory
// in proportion to their length and time in proportion to their length times the edits. An equal
// stretch of one or two units between two changes joins them, so that coincidental matches do not
// cut a changed word into pieces. A run never splits a surrogate pair. When more than `work` steps
// would be needed, the result is incomplete (no runs).
// Example: "int x = 10;" and "int x = 12;" give a {9, 1} and b {9, 1}.
ChangedChars findChangedChars(std::u16string_view a, std::u16string_view b);

// The same with no more than `work` steps, and under the ignore rules: the lines' keys
// (KestDiff::appendKey) are compared, and each changed run of a key is the run of the line it comes
// from, so what a rule ignores (case, white space, the amount of it) is not marked unless it lies
// within a changed run. A run that covers the one space -b keeps for a run of white space covers
// that whole run. Example: under -w, "a = b;" and "a=c;" give a {4, 1} and b {2, 1}.
ChangedChars findChangedChars(std::u16string_view a, std::u16string_view b,
                              const KestDiff::LineRules &rules,
                              long long work = changedCharsQuickWork);

} // namespace Tandor
