// The greedy chain's length: never above the longest chain's, and equal or close to it on edited
// copies of texts whose lines are all distinct, repeated, or drawn from a few.

#include "engine/GreedyChain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

int64_t longestChain(const std::vector<int32_t> &a, const std::vector<int32_t> &b)
{
    std::vector<int64_t> row(b.size() + 1, 0);
    for (const int32_t x : a) {
        int64_t diagonal = 0;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int64_t above = row[j];
            row[j] = x == b[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
            diagonal = above;
        }
    }
    return row.back();
}

} // namespace

TEST(GreedyChain, NeverLongerThanTheLongestChain)
{
    std::mt19937 rng(7);
    for (int round = 0; round < 500; ++round) {
        const int32_t ids = 1 + round % 40;
        std::uniform_int_distribution<int32_t> id(0, ids - 1);
        std::vector<int32_t> a(rng() % 120);
        std::vector<int32_t> b(rng() % 120);
        for (int32_t &x : a)
            x = id(rng);
        for (int32_t &x : b)
            x = id(rng);
        SCOPED_TRACE(round);
        EXPECT_LE(Tandor::KestDiff::greedyChain(a, b, ids).length, longestChain(a, b));
    }
}

TEST(GreedyChain, FindsTheLongestChainOfEditedDistinctLines)
{
    std::mt19937 rng(11);
    for (int round = 0; round < 100; ++round) {
        std::vector<int32_t> a(200);
        for (std::size_t i = 0; i < a.size(); ++i)
            a[i] = static_cast<int32_t>(i);
        std::vector<int32_t> b;
        for (const int32_t x : a) {
            // Drop some lines of A, and put new ones in (ids past A's).
            if (rng() % 10 != 0)
                b.push_back(x);
            if (rng() % 10 == 0)
                b.push_back(200 + static_cast<int32_t>(b.size()));
        }
        SCOPED_TRACE(round);
        EXPECT_EQ(Tandor::KestDiff::greedyChain(a, b, 600).length, longestChain(a, b));
    }
}

// A text of distinct lines written several times over against an edited copy written as often:
// no line is found once, but each copy's lines pair in turn.
TEST(GreedyChain, FindsTheLongestChainOfRepeatedEditedCopies)
{
    std::mt19937 rng(13);
    for (int round = 0; round < 60; ++round) {
        std::vector<int32_t> x(60);
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<int32_t>(i);
        std::vector<int32_t> y;
        for (const int32_t id : x) {
            if (rng() % 8 != 0)
                y.push_back(id);
            if (rng() % 8 == 0)
                y.push_back(60 + static_cast<int32_t>(y.size()));
        }
        std::vector<int32_t> a;
        std::vector<int32_t> b;
        for (int copies = 2 + round % 4; copies > 0; --copies) {
            a.insert(a.end(), x.begin(), x.end());
            b.insert(b.end(), y.begin(), y.end());
        }
        SCOPED_TRACE(round);
        EXPECT_EQ(Tandor::KestDiff::greedyChain(a, b, 200).length, longestChain(a, b));
    }
}

// A log of a few distinct lines with lines deleted, added or replaced here and there: most lines'
// counts differ between the sides, so the pairs of t-th copies go astray, but the walk down the
// whole takes each edit up again and finds a longest chain, or one a line or two short of it.
TEST(GreedyChain, WalksThroughScatteredEditsOfFewDistinctLines)
{
    std::mt19937 rng(17);
    for (int round = 0; round < 40; ++round) {
        const int32_t ids = 3 + round % 30;
        std::uniform_int_distribution<int32_t> id(0, ids - 1);
        std::vector<int32_t> a(1500);
        for (int32_t &x : a)
            x = id(rng);
        std::vector<int32_t> b;
        for (std::size_t i = 0; i < a.size(); ++i) {
            const bool edit = i % 40 == 20;
            const int kind = static_cast<int>(rng() % 3);
            if (!edit || kind == 2)
                b.push_back(a[i]);
            if (edit && kind != 0)
                b.push_back(id(rng));
        }
        SCOPED_TRACE(round);
        const Tandor::KestDiff::GreedyChain chain = Tandor::KestDiff::greedyChain(a, b, ids);
        const int64_t longest = longestChain(a, b);
        EXPECT_TRUE(chain.walkedThrough);
        EXPECT_LE(chain.length, longest);
        EXPECT_GE(chain.length, longest - 2);
    }
}
