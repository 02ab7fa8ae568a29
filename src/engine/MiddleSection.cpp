#include "engine/MiddleSection.h"

#include "engine/LineCompare.h"
#include "engine/LineTable.h"
#include "engine/RunControl.h"

#include <algorithm>

namespace Tandor::KestDiff {

namespace {

// Lines hashed between two looks at the run's control: the first lines touch the table's pages
// for the first time, which on some machines costs more than the hashing.
constexpr int32_t kLinesPerPoll = 1 << 13;

void countLines(RunControl *control, int32_t lines)
{
    if (control)
        control->addRowsDone(lines);
}

// Hashes the lines first..last in turn, a few lines ahead of the one handed out, and prefetches
// their slots in the table.
template<typename Compare> class HashesAhead
{
public:
    HashesAhead(const LineTable<Compare> &table, std::span<const std::string_view> lines,
                int32_t first, int32_t last)
        : m_table(table)
        , m_lines(lines)
        , m_next(first)
        , m_ahead(first)
        , m_last(last)
    {
        while (m_ahead <= m_last && m_ahead < first + kDistance)
            push();
    }

    // The hash of the next line.
    uint64_t next()
    {
        const uint64_t hash = m_ring[m_next++ % kDistance];
        if (m_ahead <= m_last)
            push();
        return hash;
    }

private:
    static constexpr int32_t kDistance = 8;

    void push()
    {
        const uint64_t hash = m_table.hashOf(m_lines[m_ahead]);
        m_table.prefetch(hash);
        m_ring[m_ahead++ % kDistance] = hash;
    }

    const LineTable<Compare> &m_table;
    std::span<const std::string_view> m_lines;
    int32_t m_next;
    int32_t m_ahead;
    int32_t m_last;
    uint64_t m_ring[kDistance] = {};
};

} // namespace

MiddleSection::MiddleSection(std::span<const std::string_view> a,
                             std::span<const std::string_view> b, int32_t start, int32_t aEnd,
                             int32_t bEnd, const LineRules &rules, CodeUnit unit,
                             RunControl *control)
    : m_middleA(std::max(aEnd - start + 1, 0))
    , m_middleB(std::max(bEnd - start + 1, 0))
{
    if (m_middleA == 0 || m_middleB == 0)
        return;
    withLineCompare(rules, unit, [&]<typename Compare>(Compare) {
        build<Compare>(a, b, start, aEnd, bEnd, control);
    });
}

template<typename Compare>
void MiddleSection::build(std::span<const std::string_view> a, std::span<const std::string_view> b,
                          int32_t start, int32_t aEnd, int32_t bEnd, RunControl *control)
{
    // Ids come from the lines of B; a line of A whose text B's middle lacks gets none.
    LineTable<Compare> table(static_cast<std::size_t>(m_middleB), control);
    // Touched as the lines are hashed, not all at once beforehand.
    std::vector<int32_t> idOfB;
    idOfB.reserve(static_cast<std::size_t>(m_middleB));
    HashesAhead<Compare> aheadB(table, b, start, bEnd);
    for (int32_t j = start; j <= bEnd; ++j) {
        idOfB.push_back(table.intern(b[j], aheadB.next()));
        if ((j - start + 1) % kLinesPerPoll == 0)
            countLines(control, kLinesPerPoll);
    }
    countLines(control, m_middleB % kLinesPerPoll);
    const auto ids = static_cast<std::size_t>(table.size());
    std::vector<int32_t> countB(ids, 0);
    for (std::size_t j = 0; j < idOfB.size(); ++j) {
        ++countB[idOfB[j]];
        pollEvery(control, j);
    }

    std::vector<int32_t> countA(ids, 0);
    m_idsA.reserve(static_cast<std::size_t>(m_middleA));
    m_firstA = start;
    m_firstB = start;
    bool keptAllA = true;
    HashesAhead<Compare> aheadA(table, a, start, aEnd);
    for (int32_t i = start; i <= aEnd; ++i) {
        if ((i - start + 1) % kLinesPerPoll == 0)
            countLines(control, kLinesPerPoll);
        const int32_t id = table.find(a[i], aheadA.next());
        if (id < 0) {
            // The first line left out: the kept lines so far were the middle's first ones.
            if (keptAllA) {
                keptAllA = false;
                m_linesA.reserve(static_cast<std::size_t>(m_middleA));
                for (int32_t k = start; k < i; ++k)
                    m_linesA.push_back(k);
            }
            continue;
        }
        ++countA[id];
        m_idsA.push_back(id);
        if (!keptAllA)
            m_linesA.push_back(i);
    }
    countLines(control, m_middleA % kLinesPerPoll);

    // Renumber the ids that occur on both sides densely, so per-id tables stay small.
    std::vector<int32_t> shared(ids, -1);
    for (std::size_t id = 0; id < ids; ++id) {
        pollEvery(control, id);
        if (countA[id] == 0)
            continue;
        shared[id] = m_idCount++;
        m_pairs += static_cast<int64_t>(countA[id]) * countB[id];
        m_unpairedLowerBound += std::abs(countA[id] - countB[id]);
    }
    for (std::size_t k = 0; k < m_idsA.size(); ++k) {
        m_idsA[k] = shared[m_idsA[k]];
        pollEvery(control, k);
    }
    m_idsB.reserve(static_cast<std::size_t>(m_middleB));
    bool keptAllB = true;
    for (int32_t j = start; j <= bEnd; ++j) {
        pollEvery(control, static_cast<std::size_t>(j - start));
        const int32_t id = shared[idOfB[j - start]];
        if (id < 0) {
            if (keptAllB) {
                keptAllB = false;
                m_linesB.reserve(static_cast<std::size_t>(m_middleB));
                for (int32_t k = start; k < j; ++k)
                    m_linesB.push_back(k);
            }
            continue;
        }
        m_idsB.push_back(id);
        if (!keptAllB)
            m_linesB.push_back(j);
    }
}

MiddleSection MiddleSection::part(const KeptBlock &block, std::vector<int32_t> &renumber) const
{
    MiddleSection part;
    part.m_middleA = block.toA - block.fromA;
    part.m_middleB = block.toB - block.fromB;
    part.m_idsA.reserve(static_cast<std::size_t>(part.m_middleA));
    std::vector<int32_t> countA;
    for (int32_t k = block.fromA; k < block.toA; ++k) {
        int32_t &id = renumber[static_cast<std::size_t>(m_idsA[k])];
        if (id < 0) {
            id = part.m_idCount++;
            countA.push_back(0);
        }
        ++countA[static_cast<std::size_t>(id)];
        part.m_idsA.push_back(id);
    }
    // Every id of B's part occurs in A's part too: the block shares no id with the others.
    std::vector<int32_t> countB(countA.size(), 0);
    part.m_idsB.reserve(static_cast<std::size_t>(part.m_middleB));
    for (int32_t k = block.fromB; k < block.toB; ++k) {
        const int32_t id = renumber[static_cast<std::size_t>(m_idsB[k])];
        ++countB[static_cast<std::size_t>(id)];
        part.m_idsB.push_back(id);
    }
    for (std::size_t id = 0; id < countA.size(); ++id) {
        part.m_pairs += static_cast<int64_t>(countA[id]) * countB[id];
        part.m_unpairedLowerBound += std::abs(countA[id] - countB[id]);
    }
    for (int32_t k = block.fromA; k < block.toA; ++k)
        renumber[static_cast<std::size_t>(m_idsA[k])] = -1;
    if (m_linesA.empty())
        part.m_firstA = m_firstA + block.fromA;
    else
        part.m_linesA.assign(m_linesA.begin() + block.fromA, m_linesA.begin() + block.toA);
    if (m_linesB.empty())
        part.m_firstB = m_firstB + block.fromB;
    else
        part.m_linesB.assign(m_linesB.begin() + block.fromB, m_linesB.begin() + block.toB);
    return part;
}

} // namespace Tandor::KestDiff
