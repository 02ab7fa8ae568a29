/*
 * Replaces the engine's changes with those of a second search over the line classes, when that
 * search is affordable and ends with the same number of changed lines. The search marks lines as
 * deleted or inserted, and a walk over both sets of marks groups them into changes numbered for
 * the whole texts. In the other cases the engine's changes are returned as they came.
 */
#include "DiffAlignment.h"

#include "engine/EditScriptSearch.h"

#include <cstddef>
#include <limits>

namespace Tandor::Cli {

namespace {

// Counts both sides, so one line replaced by another counts as two.
int64_t changedLines(const std::vector<KestDiff::Difference> &changes)
{
    int64_t lines = 0;
    for (const KestDiff::Difference &d : changes)
        lines += d.DeletedCount() + d.AddedCount();
    return lines;
}

} // namespace

bool alignmentAffordable(const std::vector<KestDiff::Difference> &engineChanges, int64_t sizeA,
                         int64_t sizeB, int64_t budget)
{
    // Dividing the budget avoids a product that could overflow. With 99 changed lines and a budget
    // of 268435456, the two sizes may add up to 2684353.
    const int64_t changed = changedLines(engineChanges);
    return changed > 0 && sizeA + sizeB <= kAlignmentLines &&
           sizeA + sizeB + 1 <= budget / (changed + 1);
}

std::vector<KestDiff::Difference>
alignAsDiff(const std::vector<KestDiff::Difference> &engineChanges,
            const std::vector<int32_t> &classesA, const std::vector<int32_t> &classesB,
            int32_t first, int64_t budget)
{
    if (!alignmentAffordable(engineChanges, int64_t(classesA.size()), int64_t(classesB.size()),
                             budget))
        return engineChanges;
    const int64_t changed = changedLines(engineChanges);
    KestDiff::EditScriptSearch search(
        classesA.size(), classesB.size(),
        [&](std::size_t x, std::size_t y) { return classesA[x] == classesB[y]; });
    search.run();
    // Runs of changed lines at corresponding places make one change each.
    const std::vector<char> &changedA = search.deleted();
    const std::vector<char> &changedB = search.inserted();
    std::vector<KestDiff::Difference> changes;
    std::size_t i = 0;
    std::size_t j = 0;
    // Unchanged lines pair up, so both positions step over them together. With first 10, marks
    // 0,1,1,0 in A and 0,1,0 in B give one change, 11 to 12 against 11 to 11. A side without
    // marked lines gets -1 as its end.
    while (i < changedA.size() || j < changedB.size()) {
        const bool atA = i < changedA.size() && changedA[i];
        const bool atB = j < changedB.size() && changedB[j];
        if (atA || atB) {
            const std::size_t startA = i;
            const std::size_t startB = j;
            while (i < changedA.size() && changedA[i])
                ++i;
            while (j < changedB.size() && changedB[j])
                ++j;
            changes.emplace_back(first + int32_t(startA), i > startA ? first + int32_t(i - 1) : -1,
                                 first + int32_t(startB), j > startB ? first + int32_t(j - 1) : -1);
        }
        ++i;
        ++j;
    }
    return changedLines(changes) == changed ? changes : engineChanges;
}

} // namespace Tandor::Cli
