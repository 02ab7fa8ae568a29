#include "DiffAlignment.h"

#include "ChangesText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tandor::Cli {
namespace {

using KestDiff::Difference;

// One class a character.
std::vector<int32_t> classes(const std::string &text)
{
    return {text.begin(), text.end()};
}

// Of the shortest diffs of "ab" and "ba", diff keeps b: it deletes a and adds it after b.
TEST(DiffAlignment, PicksTheShortestDiffThatDiffPicks)
{
    const std::vector<Difference> keepA = {Difference(0, -1, 0, 0), Difference(1, 1, 2, -1)};
    EXPECT_EQ(printed(alignAsDiff(keepA, classes("ab"), classes("ba"))),
              printed({Difference(0, 0, 0, -1), Difference(2, -1, 1, 1)}));
    // Repeated lines: diff's search keeps the start the texts share, and adds after it.
    const std::vector<Difference> atStart = {Difference(0, -1, 0, 2)};
    EXPECT_EQ(printed(alignAsDiff(atStart, classes("x_"), classes("x__x_"))),
              printed({Difference(2, -1, 2, 4)}));
}

TEST(DiffAlignment, KeepsTheEngineChangesBeyondTheBudget)
{
    const std::vector<Difference> keepA = {Difference(0, -1, 0, 0), Difference(1, 1, 2, -1)};
    EXPECT_FALSE(alignmentAffordable(keepA, 2, 2, 8));
    EXPECT_EQ(printed(alignAsDiff(keepA, classes("ab"), classes("ba"), 0, 8)), printed(keepA));
}

} // namespace
} // namespace Tandor::Cli
