#include "engine/MiddleSection.h"

#include "engine/LineTable.h"

#include <algorithm>

namespace KestDiff {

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
    for (int32_t j = start; j <= bEnd; ++j)
        idOfB[j - start] = table.intern(b[j]);
    const auto ids = static_cast<std::size_t>(table.size());
    std::vector<int32_t> countB(ids, 0);
    for (const int32_t id : idOfB)
        ++countB[id];

    std::vector<int32_t> countA(ids, 0);
    idsA_.reserve(static_cast<std::size_t>(middleA_));
    linesA_.reserve(static_cast<std::size_t>(middleA_));
    for (int32_t i = start; i <= aEnd; ++i) {
        const int32_t id = table.find(a[i]);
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
