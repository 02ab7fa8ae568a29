#include "engine/MiddleSection.h"

#include "engine/LineTable.h"

#include <algorithm>

namespace KestDiff {

namespace {

// Hashes the lines first..last in turn, a few lines ahead of the one handed out, and prefetches
// their slots in the table.
class HashesAhead
{
public:
    HashesAhead(const LineTable &table, std::span<const std::string_view> lines, int32_t first,
                int32_t last)
        : table_(table)
        , lines_(lines)
        , next_(first)
        , ahead_(first)
        , last_(last)
    {
        while (ahead_ <= last_ && ahead_ < first + kDistance)
            push();
    }

    // The hash of the next line.
    uint64_t next()
    {
        const uint64_t hash = ring_[next_++ % kDistance];
        if (ahead_ <= last_)
            push();
        return hash;
    }

private:
    static constexpr int32_t kDistance = 8;

    void push()
    {
        const uint64_t hash = table_.hashOf(lines_[ahead_]);
        table_.prefetch(hash);
        ring_[ahead_++ % kDistance] = hash;
    }

    const LineTable &table_;
    std::span<const std::string_view> lines_;
    int32_t next_;
    int32_t ahead_;
    int32_t last_;
    uint64_t ring_[kDistance] = {};
};

} // namespace

MiddleSection::MiddleSection(std::span<const std::string_view> a,
                             std::span<const std::string_view> b, int32_t start, int32_t aEnd,
                             int32_t bEnd, bool foldCase)
    : middleA_(std::max(aEnd - start + 1, 0))
    , middleB_(std::max(bEnd - start + 1, 0))
{
    if (middleA_ == 0 || middleB_ == 0)
        return;

    // Ids come from the lines of B; a line of A whose text B's middle lacks gets none.
    LineTable table(static_cast<std::size_t>(middleB_), foldCase);
    std::vector<int32_t> idOfB(static_cast<std::size_t>(middleB_));
    HashesAhead aheadB(table, b, start, bEnd);
    for (int32_t j = start; j <= bEnd; ++j)
        idOfB[j - start] = table.intern(b[j], aheadB.next());
    const auto ids = static_cast<std::size_t>(table.size());
    std::vector<int32_t> countB(ids, 0);
    for (const int32_t id : idOfB)
        ++countB[id];

    std::vector<int32_t> countA(ids, 0);
    idsA_.reserve(static_cast<std::size_t>(middleA_));
    linesA_.reserve(static_cast<std::size_t>(middleA_));
    HashesAhead aheadA(table, a, start, aEnd);
    for (int32_t i = start; i <= aEnd; ++i) {
        const int32_t id = table.find(a[i], aheadA.next());
        if (id < 0)
            continue;
        ++countA[id];
        idsA_.push_back(id);
        linesA_.push_back(i);
    }

    // Renumber the ids that occur on both sides densely, so per-id tables stay small.
    std::vector<int32_t> shared(ids, -1);
    for (std::size_t id = 0; id < ids; ++id) {
        if (countA[id] == 0)
            continue;
        shared[id] = idCount_++;
        pairs_ += static_cast<int64_t>(countA[id]) * countB[id];
        unpairedLowerBound_ += std::abs(countA[id] - countB[id]);
    }
    for (int32_t &id : idsA_)
        id = shared[id];
    for (int32_t j = start; j <= bEnd; ++j) {
        const int32_t id = shared[idOfB[j - start]];
        if (id < 0)
            continue;
        idsB_.push_back(id);
        linesB_.push_back(j);
    }
}

} // namespace KestDiff
