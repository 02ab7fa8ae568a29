#include "engine/ThresholdMatcher.h"

#include <algorithm>

namespace KestDiff {

namespace {

constexpr std::size_t kFirstCollection = std::size_t{1} << 20;

} // namespace

ThresholdMatcher::ThresholdMatcher(std::span<const int32_t> idsA, std::span<const int32_t> idsB,
                                   int32_t idCount)
    : idsA_(idsA)
    , start_(static_cast<std::size_t>(idCount) + 1, 0)
    , collectAt_(kFirstCollection)
{
    for (const int32_t id : idsB)
        ++start_[id + 1];
    for (std::size_t n = 1; n < start_.size(); ++n)
        start_[n] += start_[n - 1];
    positions_.resize(idsB.size());
    std::vector<int32_t> fill(start_.begin(), start_.end() - 1);
    for (std::size_t j = 0; j < idsB.size(); ++j)
        positions_[fill[idsB[j]]++] = static_cast<int32_t>(j);
}

std::vector<MatchedPair> ThresholdMatcher::run()
{
    for (std::size_t i = 0; i < idsA_.size(); ++i) {
        const int32_t id = idsA_[i];
        const auto first = positions_.begin() + start_[id];
        auto last = positions_.begin() + start_[id + 1];
        // Keys below keyLimit still hold the thresholds as they stood before this line.
        std::vector<int32_t> &thresholds = thresh_.ar;
        auto keyLimit = thresholds.end();
        while (last != first) {
            const int32_t j = *(last - 1);
            const auto at = std::lower_bound(thresholds.begin(), keyLimit, j);
            const auto key = static_cast<int32_t>(at - thresholds.begin());
            const int32_t below = key > 0 ? thresholds[key - 1] : -1;
            // The smallest B index of this line in (below, j]: the one that stays under key.
            const auto survivor = std::upper_bound(first, last, below);
            const int32_t b = *survivor;
            if (at == thresholds.end()) {
                thresholds.push_back(b);
                addLink(key, static_cast<int32_t>(i), b);
            } else if (b < *at) {
                *at = b;
                addLink(key, static_cast<int32_t>(i), b);
            }
            last = survivor;
            keyLimit = thresholds.begin() + key;
        }
    }

    std::vector<MatchedPair> chain;
    if (linkAt_.empty())
        return chain;
    chain.reserve(linkAt_.size());
    for (int32_t r = linkAt_.back(); r >= 0; r = links_[r].prev)
        chain.push_back({links_[r].aIndex, links_[r].bIndex});
    return chain;
}

void ThresholdMatcher::addLink(int32_t key, int32_t a, int32_t b)
{
    // Keys of one A line come in falling order, so the record under key - 1 is still the one
    // from before this line.
    if (links_.size() >= collectAt_)
        dropUnreachableLinks();
    const int32_t prev = key > 0 ? linkAt_[key - 1] : -1;
    const auto at = static_cast<int32_t>(links_.size());
    links_.push_back({prev, a, b});
    if (static_cast<std::size_t>(key) == linkAt_.size())
        linkAt_.push_back(at);
    else
        linkAt_[key] = at;
}

// Records that no threshold's chain reaches any more can never be part of the result: keep
// the others, in their order, so every prev still points backwards.
void ThresholdMatcher::dropUnreachableLinks()
{
    std::vector<int32_t> newAt(links_.size(), -1);
    for (const int32_t root : linkAt_) {
        for (int32_t r = root; r >= 0 && newAt[r] < 0; r = links_[r].prev)
            newAt[r] = 0;
    }
    int32_t kept = 0;
    for (std::size_t r = 0; r < links_.size(); ++r) {
        if (newAt[r] < 0)
            continue;
        VarArray link = links_[r];
        if (link.prev >= 0)
            link.prev = newAt[link.prev];
        newAt[r] = kept;
        links_[kept++] = link;
    }
    links_.resize(static_cast<std::size_t>(kept));
    for (int32_t &root : linkAt_)
        root = newAt[root];
    collectAt_ = std::max(kFirstCollection, links_.size() * 2);
}

} // namespace KestDiff
