#pragma once

#include "engine/IndependentBlocks.h"
#include "engine/LineRules.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace Tandor::KestDiff {

class RunControl;

// The lines between the common prefix and the common suffix of two texts, as small integer
// ids. Lines whose text occurs in only one of the two middles can never pair, so they are left
// out; lineA and lineB map every kept line back to its index in its text. Because the kept
// lines keep their order, every chain of pairs of the kept lines is a chain of the full middle
// and the other way round.
class MiddleSection
{
public:
    // The middle is a[start..aEnd] and b[start..bEnd]. Lines are equal when they are under the
    // rules (-B aside), read in `unit`s. With a control, counts the lines as rows done and stops
    // (throwing RunStopped) when asked.
    MiddleSection(std::span<const std::string_view> a, std::span<const std::string_view> b,
                  int32_t start, int32_t aEnd, int32_t bEnd, const LineRules &rules = {},
                  CodeUnit unit = CodeUnit::Byte, RunControl *control = nullptr);

    // Ids of the kept lines in text order; ids lie in 0 .. idCount() - 1.
    const std::vector<int32_t> &idsA() const { return m_idsA; }
    const std::vector<int32_t> &idsB() const { return m_idsB; }
    // Index in A (in B) of kept line k. When no line of a side is left out, its kept lines are
    // its middle's lines in turn and no map is held.
    int32_t lineA(std::size_t k) const
    {
        return m_linesA.empty() ? m_firstA + static_cast<int32_t>(k) : m_linesA[k];
    }
    int32_t lineB(std::size_t k) const
    {
        return m_linesB.empty() ? m_firstB + static_cast<int32_t>(k) : m_linesB[k];
    }
    int32_t idCount() const { return m_idCount; }

    int32_t middleA() const { return m_middleA; }
    int32_t middleB() const { return m_middleB; }
    // Pairs (A line, B line) of equal text: the sum over ids of count in A times count in B.
    int64_t pairs() const { return m_pairs; }
    // A lower bound on the number of unpaired kept lines in any chain: every id leaves at
    // least the difference of its two counts unpaired.
    int64_t unpairedLowerBound() const { return m_unpairedLowerBound; }

    // The kept lines of a block (independentBlocks) as a middle of their own, their ids
    // numbered anew from 0 so that per-id tables stay the size of the block; lineA and lineB
    // still give indices in the whole texts. `renumber` must hold idCount() entries of -1, and
    // is left so.
    MiddleSection part(const KeptBlock &block, std::vector<int32_t> &renumber) const;

private:
    MiddleSection() = default;
    template<typename Compare>
    void build(std::span<const std::string_view> a, std::span<const std::string_view> b,
               int32_t start, int32_t aEnd, int32_t bEnd, RunControl *control);

    std::vector<int32_t> m_idsA;
    std::vector<int32_t> m_idsB;
    std::vector<int32_t> m_linesA;
    std::vector<int32_t> m_linesB;
    // The text's index of kept line 0 when no line of the side is left out.
    int32_t m_firstA = 0;
    int32_t m_firstB = 0;
    int32_t m_idCount = 0;
    int32_t m_middleA = 0;
    int32_t m_middleB = 0;
    int64_t m_pairs = 0;
    int64_t m_unpairedLowerBound = 0;
};

} // namespace Tandor::KestDiff
