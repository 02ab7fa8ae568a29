#pragma once

#include <cstdint>
#include <span>

namespace Tandor::KestDiff {

class RunControl;

// The length of a chain of pairs of equal ids found cheaply, so at most the longest chain's:
// the longest rising chain of the pairs of each id's t-th occurrence in A with its t-th in B,
// of the ids found as often on each side (patience sorting), and in each gap between two of those
// pairs, the equal ids that open and close both sides of the gap. On texts that are edited copies
// of each other, repeated or not, it comes close to the longest chain, and n + m - 2 * (its length)
// is a band sure to hold every longest chain. Looks at `control`, when given, every so many lines
// (RunStopped).
int64_t greedyChainLength(std::span<const int32_t> idsA, std::span<const int32_t> idsB,
                          int32_t idCount, const RunControl *control = nullptr);

} // namespace Tandor::KestDiff
