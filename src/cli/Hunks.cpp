/*
 * Walks the sorted changes once and gathers neighbours into a hunk until too many unchanged old
 * lines lie before the next change. Each hunk with something to show is then widened by the
 * context and clipped to both files. Gaps are measured in old lines alone, as unchanged lines are
 * equally many on both sides.
 */
#include "Hunks.h"

#include <algorithm>

namespace Tandor::Cli {

std::vector<Hunk> groupHunks(const std::vector<KestDiff::Difference> &changes,
                             const std::vector<bool> &ignorable, int32_t context, int32_t size0,
                             int32_t size1)
{
    const auto isIgnorable = [&ignorable](std::size_t i) {
        return !ignorable.empty() && ignorable[i];
    };
    // Gaps are compared in 64 bits: a context of up to INT32_MAX lines must not overflow.
    const int64_t ignorableThreshold = context;
    // With context 3 this is 7: six unchanged lines still join two changes, seven part them.
    // Before an ignorable change three already do.
    const int64_t threshold = 2 * int64_t(context) + 1;
    std::vector<Hunk> hunks;
    std::size_t i = 0;
    while (i < changes.size()) {
        Hunk hunk;
        hunk.firstChange = i;
        bool shown = false;
        for (;;) {
            const KestDiff::Difference &d = changes[i];
            shown = shown || !isIgnorable(i);
            hunk.deletes = hunk.deletes || d.DeletedCount() > 0;
            hunk.inserts = hunk.inserts || d.AddedCount() > 0;
            ++i;
            if (i == changes.size())
                break;
            const int64_t top0 = int64_t(d.DeletedStart()) + d.DeletedCount();
            const int64_t gap = changes[i].DeletedStart() - top0;
            if (gap >= (isIgnorable(i) ? ignorableThreshold : threshold))
                break;
        }
        hunk.endChange = i;
        // i already stands past the dropped changes, so the walk goes on.
        if (!shown)
            continue;
        const KestDiff::Difference &first = changes[hunk.firstChange];
        const KestDiff::Difference &last = changes[hunk.endChange - 1];
        hunk.first0 = int32_t(std::max<int64_t>(int64_t(first.DeletedStart()) - context, 0));
        hunk.first1 = int32_t(std::max<int64_t>(int64_t(first.AddedStart()) - context, 0));
        const int64_t last0 = int64_t(last.DeletedStart()) + last.DeletedCount() - 1;
        const int64_t last1 = int64_t(last.AddedStart()) + last.AddedCount() - 1;
        hunk.last0 = int32_t(std::min<int64_t>(last0 + context, size0 - 1));
        hunk.last1 = int32_t(std::min<int64_t>(last1 + context, size1 - 1));
        hunks.push_back(hunk);
    }
    return hunks;
}

} // namespace Tandor::Cli
