// Where two sequences of ids part into blocks that share no id.

#include "engine/IndependentBlocks.h"

#include <gtest/gtest.h>

#include <vector>

using Tandor::KestDiff::independentBlocks;
using Tandor::KestDiff::KeptBlock;

namespace {

// One row of the table: two id sequences, the least block size and the blocks expected. Ids must
// stay below the 6 that the test passes for every case.
struct Case
{
    const char *name;
    std::vector<int32_t> a;
    std::vector<int32_t> b;
    // Counted over both sides together: with 4, a block of two lines of a and two of b is already
    // large enough.
    int64_t minLines;
    // Half-open ranges, a's start and end and then b's: {0, 2, 0, 1} pairs the first two lines of
    // a with the first line of b.
    std::vector<KeptBlock> blocks;
};

const Case kCases[] = {
    {"crossed pairs part", {1, 2, 3, 4}, {2, 1, 4, 3}, 1, {{0, 2, 0, 2}, {2, 4, 2, 4}}},
    {"every line its own block",
     {0, 1, 2},
     {0, 1, 2},
     1,
     {{0, 1, 0, 1}, {1, 2, 1, 2}, {2, 3, 2, 3}}},
    {"a line found again at the end joins all", {0, 1, 2, 0}, {0, 1, 2, 0}, 1, {{0, 4, 0, 4}}},
    {"a moved line joins what it crosses",
     {0, 1, 2, 3, 4},
     {0, 3, 1, 2, 4},
     1,
     {{0, 1, 0, 1}, {1, 4, 1, 4}, {4, 5, 4, 5}}},
    {"repeats on one side stay in their block",
     {0, 0, 1, 1, 2},
     {0, 1, 1, 1, 2, 2},
     1,
     {{0, 2, 0, 1}, {2, 4, 1, 4}, {4, 5, 4, 6}}},
    {"blocks grow to the least size",
     {0, 1, 2, 3, 4, 5},
     {0, 1, 2, 3, 4, 5},
     4,
     {{0, 2, 0, 2}, {2, 4, 2, 4}, {4, 6, 4, 6}}},
    {"too small to part at all", {0, 1}, {0, 1}, 3, {{0, 2, 0, 2}}},
    {"one line a side", {0}, {0}, 1, {{0, 1, 0, 1}}},
};

} // namespace

TEST(IndependentBlocks, Cases)
{
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(independentBlocks(c.a, c.b, 6, c.minLines), c.blocks);
    }
}

// Every block shares no id with any other, and the blocks cover both sequences in order.
TEST(IndependentBlocks, BlocksShareNoId)
{
    const std::vector<int32_t> a{5, 0, 1, 0, 2, 3, 2, 4, 4, 5};
    const std::vector<int32_t> b{5, 1, 0, 2, 2, 3, 4, 5};
    // A least size of 1 joins nothing for being small, so only shared ids decide the blocks.
    const std::vector<KeptBlock> blocks = independentBlocks(a, b, 6, 1);
    // 5 at both ends holds everything together.
    ASSERT_EQ(blocks.size(), 1u);
    const std::vector<int32_t> inner(a.begin() + 1, a.end() - 1);
    const std::vector<int32_t> innerB(b.begin() + 1, b.end() - 1);
    // Indices count from the trimmed sequences: 0 1 0 meets 1 0, 2 3 2 meets 2 2 3, and 4 4 meets
    // 4.
    EXPECT_EQ(independentBlocks(inner, innerB, 6, 1),
              (std::vector<KeptBlock>{{0, 3, 0, 2}, {3, 6, 2, 5}, {6, 8, 5, 6}}));
}
