/*
 * Runs a table of small text pairs through shiftBoundaries and checks where each run of changes
 * ends up. Every row gives a list of changes and the list expected after sliding, so a new case
 * needs only a new row.
 */
#include "ShiftBoundaries.h"

#include "ChangesText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace Tandor::Cli {
namespace {

using KestDiff::Difference;

struct Case
{
    const char *name;
    std::string a; // one character a line
    std::string b;
    std::vector<Difference> changes;
    std::vector<Difference> expected;
};

TEST(ShiftBoundaries, RunsSlideAsDiffSlidesThem)
{
    const Case cases[] = {
        {"an insertion moves to the last place it can take",
         "ab",
         "abab",
         {Difference(0, -1, 0, 1)},
         {Difference(2, -1, 2, 3)}},
        {"so does a deletion", "aaa", "aa", {Difference(0, 0, 0, -1)}, {Difference(2, 2, 2, -1)}},
        {"a deletion stops at a line it does not equal",
         "abac",
         "ac",
         {Difference(0, 1, 0, -1)},
         {Difference(1, 2, 1, -1)}},
        {"an insertion slid back merges with the change before it",
         "Pab",
         "Qabab",
         {Difference(0, 0, 0, 0), Difference(3, -1, 3, 4)},
         {Difference(0, 0, 0, 2)}},
        {"an insertion slid forward merges with the change after it",
         "aX",
         "aaY",
         {Difference(0, -1, 0, 0), Difference(1, 1, 2, 2)},
         {Difference(1, 1, 1, 2)}},
        {"a run between different lines stays",
         "abc",
         "axbc",
         {Difference(1, -1, 1, 1)},
         {Difference(1, -1, 1, 1)}},
        {"a change of both texts at the end of the texts",
         "ab",
         "ac",
         {Difference(1, 1, 1, 1)},
         {Difference(1, 1, 1, 1)}},
        {"insertions into an empty text",
         "",
         "xx",
         {Difference(0, -1, 0, 1)},
         {Difference(0, -1, 0, 1)}},
    };
    for (const Case &c : cases) {
        // Compares two lines of one text, never a line of a with one of b. The returned lambda
        // refers to the string without copying it and does not check indexes.
        const auto same = [](const std::string &text) {
            return [&text](int32_t x, int32_t y) {
                return text[std::size_t(x)] == text[std::size_t(y)];
            };
        };
        const std::vector<Difference> shifted = shiftBoundaries(
            c.changes, int32_t(c.a.size()), int32_t(c.b.size()), same(c.a), same(c.b));
        EXPECT_EQ(printed(shifted), printed(c.expected)) << c.name;
    }
}

} // namespace
} // namespace Tandor::Cli
