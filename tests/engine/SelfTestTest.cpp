/*
 * Runs the engine's self test, first as one verdict and then case by case, and checks runDiff
 * against record lists written by hand. runDiff returns normally when the records equal the
 * expected list and throws RunError when they do not. It takes either two lists of lines or a Diff
 * already built from them.
 */
#include "engine/SelfTest.h"
#include "engine/KestDiff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Tandor::KestDiff::Difference;

TEST(SelfTest, CorrectEnginePasses)
{
    EXPECT_TRUE(Tandor::KestDiff::SelfTest());
}

TEST(SelfTest, EveryCaseReturnsNormally)
{
    EXPECT_NO_THROW(Tandor::KestDiff::testStrings1());
    EXPECT_NO_THROW(Tandor::KestDiff::testStrings2());
    EXPECT_NO_THROW(Tandor::KestDiff::testStrings3());
    EXPECT_NO_THROW(Tandor::KestDiff::testStrings4());
    EXPECT_NO_THROW(Tandor::KestDiff::testLongArray());
    EXPECT_NO_THROW(Tandor::KestDiff::testRepeated());
    EXPECT_NO_THROW(Tandor::KestDiff::testReallyBig());
    EXPECT_NO_THROW(Tandor::KestDiff::testBlanks());
}

TEST(RunDiff, RejectsResultsThatDifferInAnyWay)
{
    const std::vector<std::string> a = {"a", "b", "c", "d"};
    const std::vector<std::string> b = {"c", "d"};
    EXPECT_NO_THROW(Tandor::KestDiff::runDiff(a, b, {{0, 1, 0, -1}}));

    const std::vector<std::vector<Difference>> wrong = {
        {{0, 1, 1, -1}},                // differs only in the Start of the empty side
        {},                             // one record too few
        {{0, 1, 0, -1}, {4, -1, 2, 2}}, // one record too many
        {{0, 0, 0, -1}},
    };
    for (const auto &expected : wrong)
        EXPECT_THROW(Tandor::KestDiff::runDiff(a, b, expected), Tandor::KestDiff::RunError);
}

TEST(RunDiff, TakesAConstructedDiff)
{
    const std::vector<std::string> a = {"a", "b", "c", "d", "x", "y", "z"};
    const std::vector<std::string> b = {"c", "d"};
    Tandor::KestDiff::Diff good(a, b, true);
    // In the second record the empty side starts at 2, b's length, because x, y and z come after
    // b's last line.
    EXPECT_NO_THROW(Tandor::KestDiff::runDiff(good, {{0, 1, 0, -1}, {4, 6, 2, -1}}));
    Tandor::KestDiff::Diff bad(a, b, true);
    EXPECT_THROW(Tandor::KestDiff::runDiff(bad, {{0, 1, 0, -1}, {4, 6, 3, -1}}),
                 Tandor::KestDiff::RunError);
}
