#include "Hunks.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace Tandor::Cli {
namespace {

using KestDiff::Difference;

// The changes of each hunk, as [first, end) pairs.
std::vector<std::pair<std::size_t, std::size_t>> spans(const std::vector<Hunk> &hunks)
{
    std::vector<std::pair<std::size_t, std::size_t>> result;
    for (const Hunk &hunk : hunks)
        result.emplace_back(hunk.firstChange, hunk.endChange);
    return result;
}

using Spans = std::vector<std::pair<std::size_t, std::size_t>>;

// Two one-line changes with `gap` equal lines between them, in texts of 40 lines.
std::vector<Difference> twoChanges(int32_t gap)
{
    return {Difference(5, 5, 5, 5), Difference(6 + gap, 6 + gap, 6 + gap, 6 + gap)};
}

TEST(Hunks, ChangesShareAHunkWhenTheirContextsTouch)
{
    EXPECT_EQ(spans(groupHunks(twoChanges(6), {}, 3, 40, 40)), (Spans{{0, 2}}));
    EXPECT_EQ(spans(groupHunks(twoChanges(7), {}, 3, 40, 40)), (Spans{{0, 1}, {1, 2}}));
    EXPECT_EQ(spans(groupHunks(twoChanges(1), {}, 0, 40, 40)), (Spans{{0, 1}, {1, 2}}));
}

TEST(Hunks, RangesAreClippedToTheTexts)
{
    // An insertion at the top of an empty text and a deletion of a whole text.
    const std::vector<Hunk> insert = groupHunks({Difference(0, -1, 0, 1)}, {}, 3, 0, 2);
    ASSERT_EQ(insert.size(), 1u);
    EXPECT_EQ(std::pair(insert[0].first0, insert[0].last0), std::pair(0, -1));
    EXPECT_EQ(std::pair(insert[0].first1, insert[0].last1), std::pair(0, 1));
    EXPECT_FALSE(insert[0].deletes);
    EXPECT_TRUE(insert[0].inserts);
    const std::vector<Hunk> middle = groupHunks({Difference(10, 11, 10, -1)}, {}, 3, 20, 18);
    ASSERT_EQ(middle.size(), 1u);
    EXPECT_EQ(std::pair(middle[0].first0, middle[0].last0), std::pair(7, 14));
    EXPECT_EQ(std::pair(middle[0].first1, middle[0].last1), std::pair(7, 12));
}

// -B: a hunk of ignorable changes only is left out; an ignorable change joins the hunk before
// it only within `context` lines, and is then shown with it.
TEST(Hunks, IgnorableChanges)
{
    EXPECT_TRUE(groupHunks(twoChanges(10), {true, true}, 3, 40, 40).empty());
    EXPECT_EQ(spans(groupHunks(twoChanges(10), {false, true}, 3, 40, 40)), (Spans{{0, 1}}));
    EXPECT_EQ(spans(groupHunks(twoChanges(2), {false, true}, 3, 40, 40)), (Spans{{0, 2}}));
    EXPECT_EQ(spans(groupHunks(twoChanges(3), {false, true}, 3, 40, 40)), (Spans{{0, 1}}));
    EXPECT_EQ(spans(groupHunks(twoChanges(3), {true, false}, 3, 40, 40)), (Spans{{0, 2}}));
}

} // namespace
} // namespace Tandor::Cli
