// The bit rows against the threshold method on id sequences, with the rows kept and with
// rows recomputed over one or more levels.

#include "engine/BitRowMatcher.h"
#include "engine/RowThreads.h"
#include "engine/ThresholdMatcher.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

using Tandor::KestDiff::MatchedPair;

namespace Tandor::KestDiff {

bool operator==(const MatchedPair &x, const MatchedPair &y)
{
    return x.a == y.a && x.b == y.b;
}

void PrintTo(const MatchedPair &p, std::ostream *os)
{
    *os << "(" << p.a << ", " << p.b << ")";
}

} // namespace Tandor::KestDiff

namespace {

int64_t unpairedLowerBound(const std::vector<int32_t> &a, const std::vector<int32_t> &b,
                           int32_t ids)
{
    std::vector<int64_t> count(static_cast<std::size_t>(ids), 0);
    for (const int32_t id : a)
        ++count[id];
    for (const int32_t id : b)
        --count[id];
    int64_t bound = 0;
    for (const int64_t c : count)
        bound += c < 0 ? -c : c;
    return bound;
}

// `count` ids drawn from `id`.
std::vector<int32_t> randomIds(std::size_t count, std::uniform_int_distribution<int32_t> &id,
                               std::mt19937 &rng)
{
    std::vector<int32_t> ids(count);
    for (int32_t &x : ids)
        x = id(rng);
    return ids;
}

} // namespace

TEST(BitRowMatcher, SameChainAsThresholdsWithRowsKeptOrRecomputed)
{
    std::mt19937 rng(4242);
    int widened = 0;
    for (int round = 0; round < 400; ++round) {
        const int32_t ids = 1 + round % 7;
        std::uniform_int_distribution<int32_t> id(0, ids - 1);
        // Up to a few hundred columns, so rows span several words and checkpoint segments.
        const std::vector<int32_t> a = randomIds(rng() % 300, id, rng);
        std::vector<int32_t> b;
        if (round % 2 == 0) {
            // Similar: a copy of A with some ids changed and a block moved to the end.
            b = a;
            for (int32_t &x : b) {
                if (rng() % 10 == 0)
                    x = id(rng);
            }
            if (!b.empty()) {
                const std::size_t from = rng() % b.size();
                std::rotate(b.begin() + static_cast<std::ptrdiff_t>(from),
                            b.begin() + static_cast<std::ptrdiff_t>(from + (b.size() - from) / 3),
                            b.end());
            }
        } else {
            b = randomIds(rng() % 300, id, rng);
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        const auto expected = Tandor::KestDiff::ThresholdMatcher(a, b, ids).run();
        const int64_t bound = unpairedLowerBound(a, b, ids);
        // The tightest first band makes most similar pairs widen it at least once.
        Tandor::KestDiff::BitRowMatcher kept(a, b, ids, bound, std::size_t{1} << 30);
        ASSERT_EQ(kept.run(), expected);
        widened += kept.passes() > 1 ? 1 : 0;
        Tandor::KestDiff::BitRowMatcher recomputed(a, b, ids, bound, 0);
        ASSERT_EQ(recomputed.run(), expected);
        ASSERT_EQ(Tandor::KestDiff::BitRowMatcher(a, b, ids, 1, 0).run(), expected);
    }
    EXPECT_GT(widened, 100);
}

TEST(BitRowMatcher, SameChainOnEveryLevelCount)
{
    // Row budgets from nothing up: the fewer bytes, the more levels of kept rows.
    std::mt19937 rng(777);
    std::set<int32_t> levels;
    for (int round = 0; round < 100; ++round) {
        const int32_t ids = 2 + round % 5;
        std::uniform_int_distribution<int32_t> id(0, ids - 1);
        const std::vector<int32_t> a = randomIds(100 + rng() % 900, id, rng);
        std::vector<int32_t> b = a;
        if (round % 2 == 0)
            std::reverse(b.begin(), b.end());
        for (int32_t &x : b) {
            if (rng() % 8 == 0)
                x = id(rng);
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        const auto expected = Tandor::KestDiff::ThresholdMatcher(a, b, ids).run();
        for (const std::size_t budget : {0, 300, 1000, 3000, 10000}) {
            SCOPED_TRACE(testing::Message() << "row budget " << budget);
            Tandor::KestDiff::BitRowMatcher matcher(a, b, ids, 1, budget);
            ASSERT_EQ(matcher.run(), expected);
            levels.insert(matcher.levels());
        }
    }
    for (const int32_t count : {1, 2, 3, 4})
        EXPECT_TRUE(levels.count(count)) << count << " levels never ran";
}

// The forward pass drops, group by group, the words on the left that no longest chain can reach
// within the band. With the band as narrow as it may be (the exact number of unpaired lines) the
// windows come closest to the chain; the chain stays the same on one thread and on two, with
// every row kept or recomputed.
TEST(BitRowMatcher, SameChainWhenTheWindowsNarrow)
{
    using Tandor::KestDiff::RowThreading;
    const RowThreading machine = Tandor::KestDiff::rowThreading();
    std::mt19937 rng(99);
    for (int round = 0; round < 12; ++round) {
        const int32_t ids = 3 + round % 17;
        std::uniform_int_distribution<int32_t> id(0, ids - 1);
        const std::vector<int32_t> a = randomIds(2000 + rng() % 2000, id, rng);
        // B: A with lines changed, dropped and put in, more of them put in than dropped.
        std::vector<int32_t> b;
        for (const int32_t x : a) {
            const uint32_t roll = rng() % 100;
            if (roll < 4)
                continue;
            b.push_back(roll < 12 ? id(rng) : x);
            if (roll >= 94)
                b.push_back(id(rng));
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        const auto expected = Tandor::KestDiff::ThresholdMatcher(a, b, ids).run();
        const auto unpaired = static_cast<int64_t>(a.size() + b.size() - 2 * expected.size());
        for (const int64_t band : {unpaired, unpaired + 100, 2 * unpaired}) {
            Tandor::KestDiff::setRowThreading({1, 1, 0, 1 << 30});
            Tandor::KestDiff::BitRowMatcher wide(a, b, ids, band, std::size_t{1} << 30);
            ASSERT_EQ(wide.run(), expected);
            for (const RowThreading threading :
                 {RowThreading{1, 1, 0, 7}, RowThreading{2, 1, 0, 7}, RowThreading{2, 4, 0, 64}}) {
                Tandor::KestDiff::setRowThreading(threading);
                SCOPED_TRACE(testing::Message() << "band " << band << ", " << threading.threads
                                                << " threads, groups of " << threading.segmentRows);
                for (const std::size_t budget : {std::size_t{1} << 30, std::size_t{0}}) {
                    Tandor::KestDiff::BitRowMatcher narrowed(a, b, ids, band, budget);
                    ASSERT_EQ(narrowed.run(), expected);
                    EXPECT_EQ(narrowed.passes(), 1);
                    EXPECT_LT(narrowed.forwardWords(), wide.forwardWords());
                }
            }
        }
    }
    Tandor::KestDiff::setRowThreading(machine);
}

// During the walk back, blocks of the finest level are recomputed side by side, each on one
// thread and in columns, keeping a strip of each row about the chain's diagonal. The chain stays
// the same on any number of threads, in columns of any width, also where runs of lines that only
// one side holds take the chain far off its diagonal and out of the strips kept.
TEST(BitRowMatcher, SameChainWithBlocksRecomputedSideBySide)
{
    using Tandor::KestDiff::RowThreading;
    const RowThreading machine = Tandor::KestDiff::rowThreading();
    std::mt19937 rng(2027);
    for (int round = 0; round < 16; ++round) {
        const int32_t ids = 4 + round % 9;
        std::uniform_int_distribution<int32_t> id(0, ids - 1);
        // A: copies of one edited text; B: A with runs of lines put in (ids of B's own) and runs
        // of A's left out, each run up to a few hundred lines.
        const std::vector<int32_t> text = randomIds(200 + rng() % 300, id, rng);
        std::vector<int32_t> a;
        for (int copy = 0; copy < 5; ++copy) {
            a.insert(a.end(), text.begin(), text.end());
            a[rng() % a.size()] = id(rng);
        }
        std::vector<int32_t> b;
        for (std::size_t k = 0; k < a.size(); ++k) {
            const uint32_t roll = rng() % 400;
            if (roll == 0)
                b.insert(b.end(), 1 + rng() % 300, ids + static_cast<int32_t>(rng() % 3));
            if (roll == 1)
                k += rng() % 300;
            else if (k < a.size())
                b.push_back(a[k]);
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        const int32_t idCount = ids + 3;
        const auto expected = Tandor::KestDiff::ThresholdMatcher(a, b, idCount).run();
        const int64_t band = 2 * unpairedLowerBound(a, b, idCount) + 64;
        for (const int32_t threads : {2, 3, 5}) {
            for (const int32_t partWords : {1, 3}) {
                Tandor::KestDiff::setRowThreading({threads, partWords, 0, 1 << 30});
                for (const std::size_t budget : {0, 2000, 20000}) {
                    SCOPED_TRACE(testing::Message() << threads << " threads, parts of " << partWords
                                                    << " words, budget " << budget);
                    Tandor::KestDiff::BitRowMatcher matcher(a, b, idCount, band, budget);
                    ASSERT_EQ(matcher.run(), expected);
                    ASSERT_GT(matcher.levels(), 1);
                }
            }
        }
    }
    Tandor::KestDiff::setRowThreading(machine);
}
