#include "ShiftBoundaries.h"

#include <algorithm>
#include <cstddef>

namespace Tandor::Cli {

namespace {

// One flag per line of lines [from, to), which take in every line the scans below read: the
// lines where runs may slide, with an unchanged line on either side so that the scans stop there
// without a bound of their own, and the lines of the other text that correspond to them.
class ChangedLines
{
public:
    ChangedLines(int64_t from, int64_t to)
        : m_from(from)
        , m_flags(std::size_t(to - from), 0)
    {
    }
    char &operator[](int64_t i) { return m_flags[std::size_t(i - m_from)]; }

private:
    int64_t m_from;
    std::vector<char> m_flags;
};

// Moves the runs of changed lines of one text within lines [begin, end), where begin is the same
// line in both texts; other holds the other text's flags, which are only read, to keep track of
// the line there that corresponds to each place here.
void shiftRuns(ChangedLines &changed, ChangedLines &other, int64_t begin, int64_t end,
               const SameLines &same)
{
    int64_t i = begin;
    int64_t j = begin;
    for (;;) {
        // The start of the next run, and the line of the other text that corresponds to it.
        while (i < end && !changed[i]) {
            while (other[j++])
                ;
            ++i;
        }
        if (i == end)
            break;
        int64_t start = i;
        while (changed[++i])
            ;
        while (other[j])
            ++j;
        int64_t corresponding = end;
        int64_t length = 0;
        do {
            length = i - start;
            // Back while the line before the run equals its last line, merging with the runs
            // before it.
            while (start > begin && same(int32_t(start - 1), int32_t(i - 1))) {
                changed[--start] = 1;
                changed[--i] = 0;
                while (changed[start - 1])
                    --start;
                while (other[--j])
                    ;
            }
            // Where the run last ended beside a change of the other text (end: nowhere).
            corresponding = other[j - 1] ? i : end;
            // Forward while its first line equals the line after it, merging with the runs
            // after it.
            while (i != end && same(int32_t(start), int32_t(i))) {
                changed[start++] = 0;
                changed[i++] = 1;
                while (changed[i])
                    ++i;
                while (other[++j])
                    corresponding = i;
            }
        } while (length != i - start);
        // Back to the last place beside a change of the other text, if there was one.
        while (corresponding < i) {
            changed[--start] = 1;
            changed[--i] = 0;
            while (other[--j])
                ;
        }
    }
}

} // namespace

std::vector<KestDiff::Difference> shiftBoundaries(const std::vector<KestDiff::Difference> &changes,
                                                  int32_t size0, int32_t size1,
                                                  const SameLines &sameA, const SameLines &sameB,
                                                  const SlideRange &range)
{
    if (changes.empty())
        return changes;
    // What diff keeps of the shared start and end, widened to take in every change (the engine
    // may place one among lines diff would not look at).
    int64_t begin = std::max<int64_t>(0, int64_t(range.prefix) - range.horizon);
    const int64_t kept = std::max<int64_t>(0, int64_t(range.suffix) - range.horizon);
    int64_t end0 = std::max<int64_t>(begin, size0 - kept);
    int64_t end1 = std::max<int64_t>(begin, size1 - kept);
    for (const KestDiff::Difference &d : changes) {
        begin = std::min<int64_t>({begin, d.DeletedStart(), d.AddedStart()});
        end0 = std::max<int64_t>(end0, int64_t(d.DeletedStart()) + d.DeletedCount());
        end1 = std::max<int64_t>(end1, int64_t(d.AddedStart()) + d.AddedCount());
    }
    // Lines before begin are unchanged in both texts, and correspond one to one. A line of one
    // text and the line of the other that corresponds to it are no more lines apart than there
    // are changed lines.
    int64_t changedCount = 0;
    for (const KestDiff::Difference &d : changes)
        changedCount += d.DeletedCount() + d.AddedCount();
    const int64_t margin = changedCount + 3;
    const int64_t from = std::max<int64_t>(-1, begin - margin);
    const int64_t to = std::min<int64_t>(std::max(size0, size1) + 1, std::max(end0, end1) + margin);
    ChangedLines changed0(from, to);
    ChangedLines changed1(from, to);
    for (const KestDiff::Difference &d : changes) {
        for (int32_t i = d.DeletedStart(); i <= d.DeletedEnd(); ++i)
            changed0[i] = 1;
        for (int32_t j = d.AddedStart(); j <= d.AddedEnd(); ++j)
            changed1[j] = 1;
    }
    shiftRuns(changed0, changed1, begin, end0, sameA);
    shiftRuns(changed1, changed0, begin, end1, sameB);
    // A change is a run of changed lines in either text at corresponding places.
    std::vector<KestDiff::Difference> shifted;
    int64_t i0 = begin;
    int64_t i1 = begin;
    while (i0 < end0 || i1 < end1) {
        if (changed0[i0] || changed1[i1]) {
            const int64_t line0 = i0;
            const int64_t line1 = i1;
            while (changed0[i0])
                ++i0;
            while (changed1[i1])
                ++i1;
            shifted.emplace_back(int32_t(line0), i0 > line0 ? int32_t(i0 - 1) : -1, int32_t(line1),
                                 i1 > line1 ? int32_t(i1 - 1) : -1);
        }
        ++i0;
        ++i1;
    }
    return shifted;
}

} // namespace Tandor::Cli
