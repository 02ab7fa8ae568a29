#include "engine/Diff.h"

#include "engine/BitRowMatcher.h"
#include "engine/GreedyChain.h"
#include "engine/LineCompare.h"
#include "engine/MiddleSection.h"
#include "engine/RunControl.h"
#include "engine/ThresholdMatcher.h"

#include <algorithm>

namespace Tandor::KestDiff {

namespace {

std::vector<std::string_view> viewsOf(const std::vector<std::string> &lines)
{
    return std::vector<std::string_view>(lines.begin(), lines.end());
}

int32_t lastIndex(std::size_t size)
{
    return static_cast<int32_t>(size) - 1;
}

LineRules caseRules(bool caseSense)
{
    LineRules rules;
    rules.ignoreCase = !caseSense;
    return rules;
}

// The common prefix and suffix: moves start past the first and aEnd, bEnd before the second.
template<typename Compare>
void stripCommonEnds(std::span<const std::string_view> a, std::span<const std::string_view> b,
                     const RunControl *control, int32_t &start, int32_t &aEnd, int32_t &bEnd)
{
    const int32_t aLast = aEnd;
    while (start <= aEnd && start <= bEnd && Compare::same(a[start], b[start]))
        pollEvery(control, start++);
    while (start <= aEnd && start <= bEnd && Compare::same(a[aEnd], b[bEnd])) {
        pollEvery(control, aLast - aEnd);
        --aEnd;
        --bEnd;
    }
}

// Bytes the bit rows may keep for the walk back: half the texts' size, at least 256 KB, so
// memory stays a small multiple of the input. Past it, fewer rows are kept and more are
// recomputed.
std::size_t rowBudget(std::span<const std::string_view> a, std::span<const std::string_view> b)
{
    std::size_t bytes = 0;
    for (const std::string_view line : a)
        bytes += line.size() + 1;
    for (const std::string_view line : b)
        bytes += line.size() + 1;
    return std::max<std::size_t>(std::size_t{256} << 10, bytes / 2);
}

// The kept lines a matcher is given: those of a middle (or of a block of it) after the ones both
// start with.
struct MatchedIds
{
    std::span<const int32_t> a;
    std::span<const int32_t> b;
    int32_t idCount;
    int64_t pairs;
    int64_t unpairedLowerBound;
};

// A guess at the band the bit rows need: twice the lower bound on unpaired lines, since moved
// and replaced blocks leave more lines unpaired than that bound counts.
int64_t firstBand(const MatchedIds &ids)
{
    return ids.unpairedLowerBound * 2 + 256;
}

// The band of the bit rows' first pass. The lines a greedy chain leaves unpaired make a band
// sure to hold every longest chain, so that one pass is enough. A walk that found its way through
// every difference leaves about as many as a longest chain, so a guess narrower than its band
// would fail and cost a second pass: its band is taken unless it is more than twice the guess.
// Otherwise the chain's band is taken unless it is more than a quarter wider than the guess,
// whose pass then costs less, even with a wider one after it when it fails (a text written five
// times over, 1 GB a side: the sure band 3.0 million, the guess 2.3 million and enough).
int64_t bitRowBand(const MatchedIds &ids, const RunControl *control)
{
    const int64_t guess = firstBand(ids);
    const auto whole = static_cast<int64_t>(ids.a.size() + ids.b.size());
    const GreedyChain chain = greedyChain(ids.a, ids.b, ids.idCount, control);
    const int64_t sure = whole - 2 * chain.length;
    if (chain.walkedThrough && sure <= 2 * guess)
        return sure;
    return sure <= guess + guess / 4 ? sure : guess;
}

// Rough costs in the same unit: the threshold method looks at each pair of equal lines once
// (a bisection); the bit rows cost a word step for each 64 columns of the first band, about
// three passes over the rows counting a widening and the walk back.
MatchPath cheaperPath(const MatchedIds &ids)
{
    const auto n = static_cast<int64_t>(ids.a.size());
    const auto m = static_cast<int64_t>(ids.b.size());
    const int64_t rowWords = std::min((m + 63) / 64, firstBand(ids) / 64 + 2);
    const int64_t bitCost = 3 * n * rowWords;
    const int64_t thresholdCost = 4 * ids.pairs;
    return thresholdCost <= bitCost ? MatchPath::Thresholds : MatchPath::BitRows;
}

} // namespace

Diff::Diff(const std::vector<std::string_view> &a, const std::vector<std::string_view> &b,
           bool caseSense, RunControl *control)
    : Diff(a, b, caseRules(caseSense), CodeUnit::Byte, control)
{
}

Diff::Diff(const std::vector<std::string> &a, const std::vector<std::string> &b, bool caseSense,
           RunControl *control)
    : m_ownViewsA(viewsOf(a))
    , m_ownViewsB(viewsOf(b))
    , a(m_ownViewsA)
    , b(m_ownViewsB)
    , m_rules(caseRules(caseSense))
    , m_control(control)
{
}

Diff::Diff(const std::vector<std::string_view> &a, const std::vector<std::string_view> &b,
           const LineRules &rules, CodeUnit unit, RunControl *control)
    : a(a)
    , b(b)
    , m_rules(rules)
    , m_unit(unit)
    , m_control(control)
{
}

std::vector<int32_t> Diff::getLongestCommonSubsequences()
{
    int32_t start = 0;
    int32_t aEnd = lastIndex(a.size());
    int32_t bEnd = lastIndex(b.size());
    const int32_t aLast = aEnd;
    withLineCompare(m_rules, m_unit, [&]<typename Compare>(Compare) {
        stripCommonEnds<Compare>(a, b, m_control, start, aEnd, bEnd);
    });

    if (m_control) {
        const int64_t middleA = std::max(aEnd - start + 1, 0);
        const int64_t hashed = middleA + std::max(bEnd - start + 1, 0);
        m_control->start(hashed);
        // The matching takes about three rows a line of A on the bit rows (a forward pass over two
        // levels of kept rows, and the walk back), one on the threshold method.
        m_control->expectRows(hashed + 3 * middleA);
    }
    const MiddleSection middle(a, b, start, aEnd, bEnd, m_rules, m_unit, m_control);
    m_stats = MatchStats{};
    m_stats.middleA = middle.middleA();
    m_stats.middleB = middle.middleB();
    m_stats.sharedA = static_cast<int32_t>(middle.idsA().size());
    m_stats.sharedB = static_cast<int32_t>(middle.idsB().size());
    m_stats.pairs = middle.pairs();
    // The chain of the middle, last pair first, as line indices of the texts: each block's
    // found on its own, the last block's first.
    std::vector<MatchedPair> chain;
    if (middle.pairs() > 0) {
        const std::vector<KeptBlock> blocks = independentBlocks(
            middle.idsA(), middle.idsB(), middle.idCount(), m_blockLines, m_control);
        m_stats.blocks = static_cast<int32_t>(blocks.size());
        const std::size_t budget = m_rowBudget ? *m_rowBudget : rowBudget(a, b);
        if (blocks.size() == 1) {
            chain = matchChain(middle, budget, m_stats);
        } else {
            // Every block's rows are counted to do from the start, so that the progress rises
            // through the blocks instead of falling back at each: a block's matcher counts them
            // again in its own way as it starts.
            if (m_control) {
                for (const KeptBlock &block : blocks)
                    m_control->addRowsToDo(block.toA - block.fromA);
            }
            std::vector<int32_t> renumber(static_cast<std::size_t>(middle.idCount()), -1);
            std::vector<std::vector<MatchedPair>> chains;
            int64_t largest = -1;
            for (const KeptBlock &block : blocks) {
                const MiddleSection part = middle.part(block, renumber);
                if (m_control)
                    m_control->addRowsToDo(-(block.toA - block.fromA));
                MatchStats stats;
                chains.push_back(matchChain(part, budget, stats));
                // The stats of the run say what the biggest block took.
                if (block.lines() > largest) {
                    largest = block.lines();
                    m_stats.path = stats.path;
                    m_stats.passes = stats.passes;
                    m_stats.band = stats.band;
                    m_stats.levels = stats.levels;
                }
            }
            for (auto c = chains.rbegin(); c != chains.rend(); ++c) {
                chain.insert(chain.end(), c->begin(), c->end());
                *c = {};
            }
        }
    }

    // Matched pairs: the prefix, the suffix, and the chain.
    int32_t lastPairedA = start - 1;
    if (aEnd < aLast)
        lastPairedA = aLast;
    else if (!chain.empty())
        lastPairedA = chain.front().a;
    std::vector<int32_t> matches(static_cast<std::size_t>(lastPairedA + 1), kNone);
    for (int32_t i = 0; i < start; ++i) {
        matches[i] = i;
        pollEvery(m_control, i);
    }
    for (int32_t i = aEnd + 1, j = bEnd + 1; i <= aLast; ++i, ++j) {
        matches[i] = j;
        pollEvery(m_control, i);
    }
    for (std::size_t k = 0; k < chain.size(); ++k) {
        matches[chain[k].a] = chain[k].b;
        pollEvery(m_control, static_cast<int32_t>(k));
    }
    if (m_control)
        m_control->finish();
    return matches;
}

std::vector<MatchedPair> Diff::matchChain(const MiddleSection &middle, std::size_t keptRowBytes,
                                          MatchStats &stats) const
{
    std::vector<MatchedPair> chain;
    if (middle.pairs() == 0)
        return chain;
    // Kept lines that both start with pair one for one: the threshold method's chain of two
    // sequences that start with the same line pairs those first lines, followed by its chain of
    // the rest (a longest chain of the rest leaves a common first line free). The matcher takes
    // the rest. Dropping the lines that cannot pair often leaves such a start, as a run of one
    // line's copies against fewer of them.
    const std::span<const int32_t> idsA = middle.idsA();
    const std::span<const int32_t> idsB = middle.idsB();
    const std::size_t most = std::min(idsA.size(), idsB.size());
    std::size_t same = 0;
    while (same < most && idsA[same] == idsB[same]) {
        ++same;
        pollEvery(m_control, static_cast<int32_t>(same));
    }
    // Rows of the kept start count as matched, as a matcher's would.
    if (m_control && same > 0) {
        m_control->addRowsToDo(static_cast<int64_t>(same));
        m_control->addRowsDone(static_cast<int64_t>(same));
    }
    // Taking equal pairs away leaves each id's surplus on one side as it was, so the lower bound
    // holds for the rest; the pairs of the whole only steer the choice of path.
    const MatchedIds ids{idsA.subspan(same), idsB.subspan(same), middle.idCount(), middle.pairs(),
                         middle.unpairedLowerBound()};
    if (!ids.a.empty() && !ids.b.empty()) {
        stats.path = m_matchPath == MatchPath::Automatic ? cheaperPath(ids) : m_matchPath;
        if (stats.path == MatchPath::Thresholds) {
            chain = ThresholdMatcher(ids.a, ids.b, ids.idCount, m_control).run();
        } else {
            BitRowMatcher matcher(ids.a, ids.b, ids.idCount, bitRowBand(ids, m_control),
                                  keptRowBytes, m_control);
            chain = matcher.run();
            stats.passes = matcher.passes();
            stats.band = matcher.band();
            stats.levels = matcher.levels();
        }
    }
    // From indices of the kept lines to those of the texts, the common start last.
    const auto skipped = static_cast<int32_t>(same);
    for (MatchedPair &pair : chain)
        pair = {middle.lineA(pair.a + skipped), middle.lineB(pair.b + skipped)};
    for (int32_t k = skipped; k-- > 0;)
        chain.push_back({middle.lineA(k), middle.lineB(k)});
    return chain;
}

std::vector<Difference> Diff::Calculate()
{
    traverseSequences();
    if (hasPending)
        diffs.push_back(pending);
    return diffs;
}

void Diff::traverseSequences()
{
    const std::vector<int32_t> matches = getLongestCommonSubsequences();
    const int32_t lastA = lastIndex(a.size());
    const int32_t lastB = lastIndex(b.size());
    const int32_t lastMatch = lastIndex(matches.size());
    int32_t ai = 0;
    int32_t bi = 0;
    for (; ai <= lastMatch; ++ai) {
        pollEvery(m_control, ai);
        const int32_t m = matches[ai];
        if (m == kNone) {
            onANotB(ai, bi);
            continue;
        }
        for (; bi < m; ++bi)
            onBNotA(ai, bi);
        onMatch(ai, bi);
        ++bi;
    }

    bool finishedACalled = false;
    bool finishedBCalled = false;
    while (ai <= lastA || bi <= lastB) {
        if (ai == lastA + 1 && bi <= lastB) {
            if (!finishedACalled && CallFinishedA()) {
                FinishedA(lastA);
                finishedACalled = true;
            } else {
                for (; bi <= lastB; ++bi)
                    onBNotA(ai, bi);
            }
        }
        if (bi == lastB + 1 && ai <= lastA) {
            if (!finishedBCalled && CallFinishedB()) {
                FinishedB(lastB);
                finishedBCalled = true;
            } else {
                for (; ai <= lastA; ++ai)
                    onANotB(ai, bi);
            }
        }
        if (ai <= lastA) {
            onANotB(ai, bi);
            ++ai;
        }
        if (bi <= lastB) {
            onBNotA(ai, bi);
            ++bi;
        }
    }
}

void Diff::onANotB(int32_t ai, int32_t bi)
{
    if (!hasPending) {
        pending = Difference(ai, ai, bi, -1);
        hasPending = true;
    } else {
        pending.SetDeleted(ai);
    }
}

void Diff::onBNotA(int32_t ai, int32_t bi)
{
    if (!hasPending) {
        pending = Difference(ai, -1, bi, bi);
        hasPending = true;
    } else {
        pending.SetAdded(bi);
    }
}

void Diff::onMatch(int32_t, int32_t)
{
    if (hasPending) {
        diffs.push_back(pending);
        hasPending = false;
    }
}

} // namespace Tandor::KestDiff
