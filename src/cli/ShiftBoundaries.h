#pragma once

#include "engine/Difference.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Tandor::Cli {

// Whether lines x and y of one text compare equal (under the rules the changes were found with).
using SameLines = std::function<bool(int32_t x, int32_t y)>;

// The lines a run may slide over: diff leaves the lines both texts share at their start and end
// out of the comparison, all but `horizon` lines next to the rest (the context lines, or
// --horizon-lines); runs slide only within what it keeps. prefix and suffix are the numbers of
// whole lines the texts share byte for byte at their start and at their end (the suffix not
// reaching into the prefix).
struct SlideRange
{
    int32_t prefix = 0;
    int32_t suffix = 0;
    int32_t horizon = 0;
};

// Slides each run of changed lines as GNU diff does before it prints (its shift_boundaries):
// a run moves back while the line before it equals its last line, merging with the changes it
// meets, then forward as far as its first line equals the line after it, and back again to line
// up with a change of the other text where it can. The number of changed lines stays the same,
// and the changes read as diff's: `a\nb\n` against `a\nb\na\nb\n` adds lines 3 and 4, not 1
// and 2. Texts A and B have size0 and size1 lines.
std::vector<KestDiff::Difference> shiftBoundaries(const std::vector<KestDiff::Difference> &changes,
                                                  int32_t size0, int32_t size1,
                                                  const SameLines &sameA, const SameLines &sameB,
                                                  const SlideRange &range = {});

} // namespace Tandor::Cli
