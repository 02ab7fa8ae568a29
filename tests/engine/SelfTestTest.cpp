#include "engine/SelfTest.h"
#include "engine/KestDiff.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using KestDiff::Difference;

TEST(SelfTest, CorrectEnginePasses)
{
    EXPECT_TRUE(KestDiff::SelfTest());
}

TEST(SelfTest, EveryCaseReturnsNormally)
{
    EXPECT_NO_THROW(KestDiff::testStrings1());
    EXPECT_NO_THROW(KestDiff::testStrings2());
    EXPECT_NO_THROW(KestDiff::testStrings3());
    EXPECT_NO_THROW(KestDiff::testStrings4());
    EXPECT_NO_THROW(KestDiff::testLongArray());
    EXPECT_NO_THROW(KestDiff::testRepeated());
    EXPECT_NO_THROW(KestDiff::testReallyBig());
    EXPECT_NO_THROW(KestDiff::testBlanks());
}

TEST(RunDiff, RejectsResultsThatDifferInAnyWay)
{
    const std::vector<std::string> a = {"a", "b", "c", "d"};
    const std::vector<std::string> b = {"c", "d"};
    EXPECT_NO_THROW(KestDiff::runDiff(a, b, {{0, 1, 0, -1}}));

    const std::vector<std::vector<Difference>> wrong = {
        {{0, 1, 1, -1}},                // differs only in the Start of the empty side
        {},                             // one record too few
        {{0, 1, 0, -1}, {4, -1, 2, 2}}, // one record too many
        {{0, 0, 0, -1}},
    };
    for (const auto &expected : wrong)
        EXPECT_THROW(KestDiff::runDiff(a, b, expected), KestDiff::RunError);
}

TEST(RunDiff, TakesAConstructedDiff)
{
    const std::vector<std::string> a = {"a", "b", "c", "d", "x", "y", "z"};
    const std::vector<std::string> b = {"c", "d"};
    KestDiff::Diff good(a, b, true);
    EXPECT_NO_THROW(KestDiff::runDiff(good, {{0, 1, 0, -1}, {4, 6, 2, -1}}));
    KestDiff::Diff bad(a, b, true);
    EXPECT_THROW(KestDiff::runDiff(bad, {{0, 1, 0, -1}, {4, 6, 3, -1}}), KestDiff::RunError);
}
