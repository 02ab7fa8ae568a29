#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace Tandor::KestDiff {

class RunControl;

// A stretch of the kept lines of both texts: [fromA, toA) of A's, [fromB, toB) of B's.
struct KeptBlock
{
    int32_t fromA = 0;
    int32_t toA = 0;
    int32_t fromB = 0;
    int32_t toB = 0;

    int64_t lines() const { return int64_t(toA - fromA) + (toB - fromB); }
    bool operator==(const KeptBlock &) const = default;
};

// Parts two sequences of line ids into consecutive blocks that share no id: every id of A's
// part of a block occurs in B only in B's part of that block, and the other way round. No pair
// of equal lines then crosses from one block to another, and the chain the matchers find for
// the whole is the chains of the blocks one after the other, each found on its own. That turns
// one wide problem into several narrow ones, for texts made of sections that do not repeat each
// other's lines.
//
// Prerequisites: every id in one sequence occurs in the other (MiddleSection keeps only such
// lines), and ids lie in 0 .. idCount - 1. A block is closed at the first place it can be once it
// holds at least `minLines` lines of both texts together, so blocks are not made smaller than
// that (the last may be). Without any such place the one block is everything. Looks at
// `control`, when given, every so many ids (RunStopped).
//
// Example: A = 1 2 3 4, B = 2 1 4 3 gives [0, 2) x [0, 2) and [2, 4) x [2, 4) with minLines 1.
std::vector<KeptBlock> independentBlocks(std::span<const int32_t> idsA,
                                         std::span<const int32_t> idsB, int32_t idCount,
                                         int64_t minLines, const RunControl *control = nullptr);

} // namespace Tandor::KestDiff
