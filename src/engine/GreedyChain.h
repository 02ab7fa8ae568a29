#pragma once

#include <cstdint>
#include <span>

namespace Tandor::KestDiff {

class RunControl;

// A chain of pairs of equal ids found cheaply, so at most as long as the longest chain: the longer
// of two. One is the longest rising chain of the pairs of each id's t-th occurrence in A with its
// t-th in B, of the ids found as often on each side (patience sorting), with each gap between two
// of those pairs matched by a walk down it (below) or from its two ends. The other is a walk down
// the whole: along each diagonal while the ids are equal and, where they differ, on at the nearest
// positions that open a run of equal ids again. On texts that are edited copies of each other,
// repeated or not, it comes close to the longest chain, and n + m - 2 * (its length) is a band
// sure to hold every longest chain. Looks at `control`, when given, every so many lines
// (RunStopped).
struct GreedyChain
{
    int64_t length = 0;
    // Whether the walk down the whole found a run again after every difference, within a few lines:
    // on edits that are scattered lines, its chain is then about as long as a longest one.
    bool walkedThrough = false;
};

GreedyChain greedyChain(std::span<const int32_t> idsA, std::span<const int32_t> idsB,
                        int32_t idCount, const RunControl *control = nullptr);

} // namespace Tandor::KestDiff
