#include "engine/ThresholdMatcher.h"

#include "engine/RunControl.h"

#include <algorithm>

namespace Tandor::KestDiff {

namespace {

constexpr std::size_t kFirstCollection = std::size_t{1} << 20;
// Bisections between two looks at the run's control: about a millisecond.
constexpr int64_t kStepsPerPoll = 1 << 16;
// Links of a pass over them (the collection of unreachable ones, the chain read back) between two
// looks.
constexpr std::size_t kLinksPerPoll = std::size_t{1} << 18;

} // namespace

ThresholdMatcher::ThresholdMatcher(std::span<const int32_t> idsA, std::span<const int32_t> idsB,
                                   int32_t idCount, RunControl *control)
    : m_idsA(idsA)
    , m_start(static_cast<std::size_t>(idCount) + 1, 0)
    , m_collectAt(kFirstCollection)
    , m_control(control)
{
    for (const int32_t id : idsB)
        ++m_start[id + 1];
    for (std::size_t n = 1; n < m_start.size(); ++n)
        m_start[n] += m_start[n - 1];
    m_positions.resize(idsB.size());
    std::vector<int32_t> fill(m_start.begin(), m_start.end() - 1);
    for (std::size_t j = 0; j < idsB.size(); ++j)
        m_positions[fill[idsB[j]]++] = static_cast<int32_t>(j);
}

std::vector<MatchedPair> ThresholdMatcher::run()
{
    if (m_control)
        m_control->addRowsToDo(static_cast<int64_t>(m_idsA.size()));
    int64_t steps = 0;
    std::size_t counted = 0;
    for (std::size_t i = 0; i < m_idsA.size(); ++i) {
        if (m_control && steps >= kStepsPerPoll) {
            m_control->addRowsDone(static_cast<int64_t>(i - counted));
            counted = i;
            steps = 0;
        }
        ++steps;
        const int32_t id = m_idsA[i];
        const auto first = m_positions.begin() + m_start[id];
        auto last = m_positions.begin() + m_start[id + 1];
        // Keys below keyLimit still hold the thresholds as they stood before this line.
        std::vector<int32_t> &thresholds = m_thresholds;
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
            ++steps;
        }
    }
    if (m_control)
        m_control->addRowsDone(static_cast<int64_t>(m_idsA.size() - counted));

    std::vector<MatchedPair> chain;
    if (m_linkAt.empty())
        return chain;
    chain.reserve(m_linkAt.size());
    for (int32_t r = m_linkAt.back(); r >= 0; r = m_links[r].prev) {
        chain.push_back({m_links[r].aIndex, m_links[r].bIndex});
        pollEvery(chain.size());
    }
    return chain;
}

// Looks at the run's control once every so many links of a pass over them.
void ThresholdMatcher::pollEvery(std::size_t link) const
{
    if (m_control && link % kLinksPerPoll == kLinksPerPoll - 1)
        m_control->poll();
}

void ThresholdMatcher::addLink(int32_t key, int32_t a, int32_t b)
{
    // Keys of one A line come in falling order, so the record under key - 1 is still the one
    // from before this line.
    if (m_links.size() >= m_collectAt)
        dropUnreachableLinks();
    const int32_t prev = key > 0 ? m_linkAt[key - 1] : -1;
    const auto at = static_cast<int32_t>(m_links.size());
    m_links.push_back({prev, a, b});
    if (static_cast<std::size_t>(key) == m_linkAt.size())
        m_linkAt.push_back(at);
    else
        m_linkAt[key] = at;
}

// Records that no threshold's chain reaches any more can never be part of the result: keep
// the others, in their order, so every prev still points backwards.
void ThresholdMatcher::dropUnreachableLinks()
{
    std::vector<int32_t> newAt(m_links.size(), -1);
    std::size_t steps = 0;
    for (const int32_t root : m_linkAt) {
        for (int32_t r = root; r >= 0 && newAt[r] < 0; r = m_links[r].prev) {
            newAt[r] = 0;
            pollEvery(++steps);
        }
    }
    int32_t kept = 0;
    for (std::size_t r = 0; r < m_links.size(); ++r) {
        pollEvery(r);
        if (newAt[r] < 0)
            continue;
        ChainLink link = m_links[r];
        if (link.prev >= 0)
            link.prev = newAt[link.prev];
        newAt[r] = kept;
        m_links[kept++] = link;
    }
    m_links.resize(static_cast<std::size_t>(kept));
    for (int32_t &root : m_linkAt)
        root = newAt[root];
    m_collectAt = std::max(kFirstCollection, m_links.size() * 2);
}

} // namespace Tandor::KestDiff
