/*
 * Checks the range record through its accessors: empty fields read -1, counts are inclusive,
 * setters move the end only, and equality covers the four fields.
 */
#include "engine/Difference.h"

#include <gtest/gtest.h>

using Tandor::KestDiff::Difference;

TEST(Difference, EmptyRecordReadsNoneEverywhere)
{
    const Difference d;
    EXPECT_EQ(d.DeletedStart(), -1);
    EXPECT_EQ(d.DeletedEnd(), -1);
    EXPECT_EQ(d.AddedStart(), -1);
    EXPECT_EQ(d.AddedEnd(), -1);
    EXPECT_EQ(d.DeletedCount(), 0);
    EXPECT_EQ(d.AddedCount(), 0);
}

TEST(Difference, CountsDependOnlyOnTheEndField)
{
    struct Case
    {
        Difference d;
        int deleted;
        int added;
    };
    // An end of -1 gives a count of 0 whatever the start is; otherwise the count is end - start +
    // 1, so 9 to 11 counts 3.
    const Case cases[] = {
        {{3, -1, 2, 2}, 0, 1},
        {{8, 9, 9, 11}, 2, 3},
        {{0, 1, 2, -1}, 2, 0},
        {{5, -1, 7, -1}, 0, 0},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(c.d.DeletedCount(), c.deleted) << c.d.DeletedStart() << "," << c.d.DeletedEnd();
        EXPECT_EQ(c.d.AddedCount(), c.added) << c.d.AddedStart() << "," << c.d.AddedEnd();
    }
}

TEST(Difference, WideningGrowsOneSideAtATime)
{
    Difference d(8, 8, 9, -1);
    d.SetDeleted(9);
    EXPECT_TRUE(d.Equals({8, 9, 9, -1}));
    d.SetAdded(9);
    d.SetAdded(10);
    d.SetAdded(11);
    EXPECT_TRUE(d.Equals({8, 9, 9, 11}));

    // The deleted end goes from -1 to 6, which turns an empty range at 6 into a one-line range.
    Difference e(6, -1, 6, 6);
    e.SetDeleted(6);
    EXPECT_TRUE(e.Equals({6, 6, 6, 6}));
}

TEST(Difference, WideningAnEmptyRecordKeepsItsStartOfMinusOne)
{
    Difference d;
    d.SetDeleted(5);
    EXPECT_EQ(d.DeletedStart(), -1);
    EXPECT_EQ(d.DeletedEnd(), 5);
    // The start is still -1, so the count is 5 - (-1) + 1 = 7.
    EXPECT_EQ(d.DeletedCount(), 7);
}

TEST(Difference, EqualsComparesAllFourFields)
{
    // Each unequal record below differs from this one in a single field.
    const Difference d(0, 1, 0, -1);
    EXPECT_TRUE(d.Equals({0, 1, 0, -1}));
    EXPECT_FALSE(d.Equals({0, 1, 1, -1}));
    EXPECT_FALSE(d.Equals({1, 1, 0, -1}));
    EXPECT_FALSE(d.Equals({0, 0, 0, -1}));
    EXPECT_FALSE(d.Equals({0, 1, 0, 0}));
}
