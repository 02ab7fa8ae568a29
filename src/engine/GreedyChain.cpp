#include "engine/GreedyChain.h"

#include "engine/RunControl.h"

#include <algorithm>
#include <vector>

namespace Tandor::KestDiff {

namespace {

// Equal ids matched from both ends of a[aFrom..aTo) and b[bFrom..bTo), without crossing.
int64_t endsMatched(std::span<const int32_t> a, std::span<const int32_t> b, int32_t aFrom,
                    int32_t aTo, int32_t bFrom, int32_t bTo)
{
    int64_t matched = 0;
    while (aFrom < aTo && bFrom < bTo && a[aFrom] == b[bFrom]) {
        ++aFrom;
        ++bFrom;
        ++matched;
    }
    while (aFrom < aTo && bFrom < bTo && a[aTo - 1] == b[bTo - 1]) {
        --aTo;
        --bTo;
        ++matched;
    }
    return matched;
}

// The lines a run must share before a walk that lost its diagonal takes it up again, and how far
// (lines skipped on both sides together) it looks for one.
constexpr int32_t kResyncRun = 4;
constexpr int32_t kResyncReach = 24;

// Whether a[x..) and b[y..) start with kResyncRun equal ids, or with as many as are left.
bool sameRun(std::span<const int32_t> a, std::span<const int32_t> b, int32_t x, int32_t aTo,
             int32_t y, int32_t bTo)
{
    const int32_t run = std::min({kResyncRun, aTo - x, bTo - y});
    for (int32_t k = 0; k < run; ++k) {
        if (a[x + k] != b[y + k])
            return false;
    }
    return true;
}

// Equal ids matched by a walk down a[aFrom..aTo) and b[bFrom..bTo) that follows each diagonal
// while its ids are equal and, where they differ, goes on at the nearest pair of positions (fewest
// lines skipped) that open a run of equal ids: a deleted, added or replaced line costs only
// itself, where the ends of the gap stop at the first. Each search for a run spends lines of
// `probes`; once they are spent, or no run is near, the walk is lost: it stops there and matches
// the ends of what is left.
struct Walk
{
    int64_t matched = 0;
    bool lost = false;
};

Walk walkDown(std::span<const int32_t> a, std::span<const int32_t> b, int32_t aFrom, int32_t aTo,
              int32_t bFrom, int32_t bTo, int64_t &probes, const RunControl *control)
{
    Walk walk;
    int32_t i = aFrom;
    int32_t j = bFrom;
    while (i < aTo && j < bTo) {
        if (a[i] == b[j]) {
            ++i;
            ++j;
            pollEvery(control, static_cast<std::size_t>(walk.matched++));
            continue;
        }
        bool found = false;
        for (int32_t skip = 1; skip <= kResyncReach && !found && probes > 0; ++skip) {
            for (int32_t p = 0; p <= skip; ++p) {
                --probes;
                const int32_t x = i + p;
                const int32_t y = j + skip - p;
                if (x < aTo && y < bTo && sameRun(a, b, x, aTo, y, bTo)) {
                    i = x;
                    j = y;
                    found = true;
                    break;
                }
            }
        }
        if (!found) {
            walk.lost = true;
            break;
        }
    }
    walk.matched += endsMatched(a, b, i, aTo, j, bTo);
    return walk;
}

// The more of the two ways of matching a gap: its two ends, or a walk down it.
int64_t gapMatched(std::span<const int32_t> a, std::span<const int32_t> b, int32_t aFrom,
                   int32_t aTo, int32_t bFrom, int32_t bTo, int64_t &probes,
                   const RunControl *control)
{
    return std::max(endsMatched(a, b, aFrom, aTo, bFrom, bTo),
                    walkDown(a, b, aFrom, aTo, bFrom, bTo, probes, control).matched);
}

} // namespace

GreedyChain greedyChain(std::span<const int32_t> idsA, std::span<const int32_t> idsB,
                        int32_t idCount, const RunControl *control)
{
    // B's indices grouped by id, rising: those of id k are atB[startB[k] .. startB[k + 1]).
    std::vector<int32_t> startB(static_cast<std::size_t>(idCount) + 1, 0);
    for (std::size_t j = 0; j < idsB.size(); ++j) {
        ++startB[static_cast<std::size_t>(idsB[j]) + 1];
        pollEvery(control, j);
    }
    for (std::size_t k = 1; k < startB.size(); ++k)
        startB[k] += startB[k - 1];
    std::vector<int32_t> atB(idsB.size());
    {
        std::vector<int32_t> fill(startB.begin(), startB.end() - 1);
        for (std::size_t j = 0; j < idsB.size(); ++j) {
            atB[static_cast<std::size_t>(fill[idsB[j]]++)] = static_cast<int32_t>(j);
            pollEvery(control, j);
        }
    }

    // Patience sorting over the pairs of the t-th occurrence of an id in A with its t-th
    // occurrence in B, for the ids found as often on each side, in A order: tails[k] is the pair
    // with the lowest B index that ends a rising chain of k + 1 pairs, and each pair remembers
    // the one before it in its chain. Lines found once on each side pair as they must; the
    // copies of a line found as often pair in turn, which on a text repeated keeps them on the
    // diagonal. (A line whose counts differ would pair off the diagonal after its first edit.)
    // `seen` counts each id's occurrences in A so far.
    struct Pair
    {
        int32_t a;
        int32_t b;
        int32_t before;
    };
    std::vector<int32_t> seen(static_cast<std::size_t>(idCount), 0);
    std::vector<int32_t> countA(static_cast<std::size_t>(idCount), 0);
    for (const int32_t id : idsA)
        ++countA[static_cast<std::size_t>(id)];
    std::vector<Pair> pairs;
    std::vector<int32_t> tails;
    for (std::size_t i = 0; i < idsA.size(); ++i) {
        pollEvery(control, i);
        const auto id = static_cast<std::size_t>(idsA[i]);
        if (countA[id] != startB[id + 1] - startB[id])
            continue;
        const int32_t t = seen[id]++;
        const int32_t b = atB[static_cast<std::size_t>(startB[id] + t)];
        const auto at =
            std::lower_bound(tails.begin(), tails.end(), b,
                             [&](int32_t k, int32_t value) { return pairs[k].b < value; });
        const int32_t before = at == tails.begin() ? -1 : *(at - 1);
        pairs.push_back({static_cast<int32_t>(i), b, before});
        if (at == tails.end())
            tails.push_back(static_cast<int32_t>(pairs.size()) - 1);
        else
            *at = static_cast<int32_t>(pairs.size()) - 1;
    }

    // Walk the longest rising chain back and match each gap beside it. The searches of the walks
    // down the gaps look at no more positions in all than a few for each line, and as many are
    // left for a walk down the whole, which the pairs of frequent lines can lead astray: their
    // t-th copies pair off the diagonal once the counts before them differ.
    const auto aSize = static_cast<int32_t>(idsA.size());
    const auto bSize = static_cast<int32_t>(idsB.size());
    int64_t probes = 4 * static_cast<int64_t>(aSize + bSize);
    const Walk whole = walkDown(idsA, idsB, 0, aSize, 0, bSize, probes, control);
    probes += 4 * static_cast<int64_t>(aSize + bSize);
    int64_t length = static_cast<int64_t>(tails.size());
    int32_t aTo = aSize;
    int32_t bTo = bSize;
    std::size_t walked = 0;
    for (int32_t k = tails.empty() ? -1 : tails.back(); k >= 0; k = pairs[k].before) {
        pollEvery(control, walked++);
        length += gapMatched(idsA, idsB, pairs[k].a + 1, aTo, pairs[k].b + 1, bTo, probes, control);
        aTo = pairs[k].a;
        bTo = pairs[k].b;
    }
    length += gapMatched(idsA, idsB, 0, aTo, 0, bTo, probes, control);
    return {std::max(length, whole.matched), !whole.lost};
}

} // namespace Tandor::KestDiff
