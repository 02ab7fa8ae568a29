#pragma once

#include "engine/ChainLink.h"
#include "engine/MatchTypes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace Tandor::KestDiff {

class RunControl;

// The threshold method of Hunt and Szymanski over two sequences of line ids. After A line i,
// m_thresholds[k] is the smallest B index that ends a common subsequence of k + 1 pairs of the
// lines up to i; each threshold carries a link record naming its pair and the record of the
// chain one pair shorter.
//
// The B indices of one A line are taken from the largest down. All of them that fall into one
// segment (m_thresholds[k - 1], m_thresholds[k]] would be stored under key k in turn, each
// overwriting the last; only the smallest survives, so it is found by bisection and stored
// once. Its link names the record under k - 1 as it stood before this A line, exactly as the
// one-by-one walk does.
class ThresholdMatcher
{
public:
    // With a control, counts the A lines as rows and stops (throwing RunStopped) when asked.
    ThresholdMatcher(std::span<const int32_t> idsA, std::span<const int32_t> idsB, int32_t idCount,
                     RunControl *control = nullptr);

    // The chain under the last threshold key, last pair first, as indices into the two
    // sequences.
    std::vector<MatchedPair> run();

private:
    void addLink(int32_t key, int32_t a, int32_t b);
    void pollEvery(std::size_t link) const;
    void dropUnreachableLinks();

    std::span<const int32_t> m_idsA;
    // B indices grouped by id, rising: those of id n are m_positions[m_start[n] .. m_start[n+1]).
    std::vector<int32_t> m_positions;
    std::vector<int32_t> m_start;
    std::vector<int32_t> m_thresholds;
    // m_linkAt[k]: arena position of the record under key k.
    std::vector<int32_t> m_linkAt;
    std::vector<ChainLink> m_links;
    std::size_t m_collectAt = 0;
    RunControl *m_control;
};

} // namespace Tandor::KestDiff
