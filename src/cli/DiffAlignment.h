#pragma once

#include "engine/Difference.h"

#include <cstdint>
#include <vector>

namespace Tandor::Cli {

// Among the shortest diffs of two texts there are often many; GNU diff --minimal picks one by its
// search (Myers' with the middle snake, the recursion of its compareseq), and its output follows
// from that pick. This finds the same pick, so that kestdiff's output reads as diff's, given
// each line's class (lines of either text have the same class exactly when they are equal).
// The engine's changes vouch for the length: the pick is taken only when it changes as many
// lines, and it is only looked for when the search costs at most about `budget` steps (it takes
// the texts' length times the changed lines); otherwise the engine's changes are returned.
constexpr int64_t kAlignmentBudget = int64_t{1} << 28;

// Whether the search for texts of these lengths, with this many changes, is within the budget.
bool alignmentAffordable(const std::vector<KestDiff::Difference> &engineChanges, int64_t sizeA,
                         int64_t sizeB, int64_t budget = kAlignmentBudget);

std::vector<KestDiff::Difference>
alignAsDiff(const std::vector<KestDiff::Difference> &engineChanges,
            const std::vector<int32_t> &classesA, const std::vector<int32_t> &classesB,
            int64_t budget = kAlignmentBudget);

} // namespace Tandor::Cli
