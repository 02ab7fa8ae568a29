#include "engine/IndependentBlocks.h"

#include "engine/RunControl.h"

#include <algorithm>

namespace Tandor::KestDiff {

// A's kept lines can be cut before line k exactly when every id before k has its last
// occurrence in B before the first occurrence in B of every id from k on. Every kept line of B
// has its id somewhere in A, so B's lines then fall on the two sides of that first occurrence.
std::vector<KeptBlock> independentBlocks(std::span<const int32_t> idsA,
                                         std::span<const int32_t> idsB, int32_t idCount,
                                         int64_t minLines, const RunControl *control)
{
    const auto countA = static_cast<int32_t>(idsA.size());
    const auto countB = static_cast<int32_t>(idsB.size());
    std::vector<KeptBlock> blocks;
    if (countA < 2 || countB < 2 || int64_t(countA) + countB < 2 * minLines) {
        blocks.push_back({0, countA, 0, countB});
        return blocks;
    }
    std::vector<int32_t> firstB(static_cast<std::size_t>(idCount), countB);
    std::vector<int32_t> lastB(static_cast<std::size_t>(idCount), -1);
    for (int32_t j = 0; j < countB; ++j) {
        const auto id = static_cast<std::size_t>(idsB[j]);
        firstB[id] = std::min(firstB[id], j);
        lastB[id] = j;
        pollEvery(control, static_cast<std::size_t>(j));
    }
    // firstFrom[k]: the first occurrence in B of any id of A's lines k and after.
    std::vector<int32_t> firstFrom(static_cast<std::size_t>(countA) + 1, countB);
    for (int32_t k = countA - 1; k >= 0; --k) {
        firstFrom[k] = std::min(firstFrom[k + 1], firstB[static_cast<std::size_t>(idsA[k])]);
        pollEvery(control, static_cast<std::size_t>(k));
    }
    KeptBlock open{0, 0, 0, 0};
    // The last occurrence in B of any id of A's lines before k.
    int32_t lastBefore = -1;
    for (int32_t k = 1; k < countA; ++k) {
        lastBefore = std::max(lastBefore, lastB[static_cast<std::size_t>(idsA[k - 1])]);
        pollEvery(control, static_cast<std::size_t>(k));
        if (lastBefore >= firstFrom[k])
            continue;
        const int32_t cutB = firstFrom[k];
        if (int64_t(k - open.fromA) + (cutB - open.fromB) < minLines)
            continue;
        open.toA = k;
        open.toB = cutB;
        blocks.push_back(open);
        open = {k, 0, cutB, 0};
    }
    open.toA = countA;
    open.toB = countB;
    blocks.push_back(open);
    return blocks;
}

} // namespace Tandor::KestDiff
