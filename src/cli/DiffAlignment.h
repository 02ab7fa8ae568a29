#pragma once

#include "engine/Difference.h"

#include <cstdint>
#include <vector>

namespace Tandor::Cli {

// Among the shortest diffs of two texts there are often many; GNU diff --minimal picks one by its
// search (Myers' with the middle snake, the recursion of its compareseq), and its output follows
// from that pick. This finds the same pick, so that kestdiff's output reads as diff's.
//
// The texts are given by their lines' classes (lines of either text have the same class exactly
// when they are equal) from line `first` on, in both, to where they end or where the lines both
// share at their end begin (the search would keep those, as the ones before `first`, as they
// are). The engine's changes vouch for the length: the pick is taken only when it changes as
// many lines. It is only looked for when affordable: the search takes up to the lines' count
// times the changed lines in steps, and memory for each line.
constexpr int64_t kAlignmentBudget = int64_t{1} << 28;
constexpr int64_t kAlignmentLines = int64_t{1} << 22;

// Whether the search of sizeA and sizeB lines, for these changes, is within the budget.
bool alignmentAffordable(const std::vector<KestDiff::Difference> &engineChanges, int64_t sizeA,
                         int64_t sizeB, int64_t budget = kAlignmentBudget);

// The changes of diff's pick (line numbers of the whole texts), else the engine's changes.
std::vector<KestDiff::Difference>
alignAsDiff(const std::vector<KestDiff::Difference> &engineChanges,
            const std::vector<int32_t> &classesA, const std::vector<int32_t> &classesB,
            int32_t first = 0, int64_t budget = kAlignmentBudget);

} // namespace Tandor::Cli
