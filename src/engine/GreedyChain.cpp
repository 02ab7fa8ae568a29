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

} // namespace

int64_t greedyChainLength(std::span<const int32_t> idsA, std::span<const int32_t> idsB,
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

    // Walk the longest rising chain back and match the ends of each gap beside it.
    int64_t length = static_cast<int64_t>(tails.size());
    auto aTo = static_cast<int32_t>(idsA.size());
    auto bTo = static_cast<int32_t>(idsB.size());
    std::size_t walked = 0;
    for (int32_t k = tails.empty() ? -1 : tails.back(); k >= 0; k = pairs[k].before) {
        pollEvery(control, walked++);
        length += endsMatched(idsA, idsB, pairs[k].a + 1, aTo, pairs[k].b + 1, bTo);
        aTo = pairs[k].a;
        bTo = pairs[k].b;
    }
    return length + endsMatched(idsA, idsB, 0, aTo, 0, bTo);
}

} // namespace Tandor::KestDiff
