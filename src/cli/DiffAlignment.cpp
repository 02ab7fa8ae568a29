#include "DiffAlignment.h"

#include <cstddef>
#include <limits>

namespace Tandor::Cli {

namespace {

// The search of one pair of texts: Myers' forward and backward searches meet in a middle snake,
// which splits the texts into two smaller problems.
class MiddleSnakeSearch
{
public:
    MiddleSnakeSearch(const std::vector<int32_t> &x, const std::vector<int32_t> &y)
        : m_x(x)
        , m_y(y)
        , m_forward(x.size() + y.size() + 3)
        , m_backward(x.size() + y.size() + 3)
        , m_offset(int64_t(y.size()) + 1)
        , m_changedX(x.size(), 0)
        , m_changedY(y.size(), 0)
    {
    }

    void compare(int64_t xoff, int64_t xlim, int64_t yoff, int64_t ylim)
    {
        while (xoff < xlim && yoff < ylim && same(xoff, yoff)) {
            ++xoff;
            ++yoff;
        }
        while (xoff < xlim && yoff < ylim && same(xlim - 1, ylim - 1)) {
            --xlim;
            --ylim;
        }
        if (xoff == xlim) {
            for (; yoff < ylim; ++yoff)
                m_changedY[std::size_t(yoff)] = 1;
        } else if (yoff == ylim) {
            for (; xoff < xlim; ++xoff)
                m_changedX[std::size_t(xoff)] = 1;
        } else {
            const auto [xmid, ymid] = middle(xoff, xlim, yoff, ylim);
            compare(xoff, xmid, yoff, ymid);
            compare(xmid, xlim, ymid, ylim);
        }
    }

    const std::vector<char> &changedX() const { return m_changedX; }
    const std::vector<char> &changedY() const { return m_changedY; }

private:
    bool same(int64_t x, int64_t y) const { return m_x[std::size_t(x)] == m_y[std::size_t(y)]; }
    int32_t &fd(int64_t diagonal) { return m_forward[std::size_t(diagonal + m_offset)]; }
    int32_t &bd(int64_t diagonal) { return m_backward[std::size_t(diagonal + m_offset)]; }

    // The point where the searches from the top and from the bottom first meet; each diagonal d
    // (x - y) holds the furthest x reached on it.
    std::pair<int64_t, int64_t> middle(int64_t xoff, int64_t xlim, int64_t yoff, int64_t ylim)
    {
        const int64_t dmin = xoff - ylim;
        const int64_t dmax = xlim - yoff;
        const int64_t fmid = xoff - yoff;
        const int64_t bmid = xlim - ylim;
        int64_t fmin = fmid, fmax = fmid;
        int64_t bmin = bmid, bmax = bmid;
        const bool odd = ((fmid - bmid) & 1) != 0;
        constexpr int32_t kFar = std::numeric_limits<int32_t>::max();
        fd(fmid) = int32_t(xoff);
        bd(bmid) = int32_t(xlim);
        for (;;) {
            // One more edit step from the top on each diagonal.
            if (fmin > dmin)
                fd(--fmin - 1) = -1;
            else
                ++fmin;
            if (fmax < dmax)
                fd(++fmax + 1) = -1;
            else
                --fmax;
            for (int64_t d = fmax; d >= fmin; d -= 2) {
                const int64_t tlo = fd(d - 1);
                const int64_t thi = fd(d + 1);
                const int64_t x0 = tlo < thi ? thi : tlo + 1;
                int64_t x = x0;
                int64_t y = x0 - d;
                while (x < xlim && y < ylim && same(x, y)) {
                    ++x;
                    ++y;
                }
                fd(d) = int32_t(x);
                if (odd && bmin <= d && d <= bmax && bd(d) <= x)
                    return {x, y};
            }
            // And from the bottom.
            if (bmin > dmin)
                bd(--bmin - 1) = kFar;
            else
                ++bmin;
            if (bmax < dmax)
                bd(++bmax + 1) = kFar;
            else
                --bmax;
            for (int64_t d = bmax; d >= bmin; d -= 2) {
                const int64_t tlo = bd(d - 1);
                const int64_t thi = bd(d + 1);
                const int64_t x0 = tlo < thi ? tlo : thi - 1;
                int64_t x = x0;
                int64_t y = x0 - d;
                while (xoff < x && yoff < y && same(x - 1, y - 1)) {
                    --x;
                    --y;
                }
                bd(d) = int32_t(x);
                if (!odd && fmin <= d && d <= fmax && x <= fd(d))
                    return {x, y};
            }
        }
    }

    const std::vector<int32_t> &m_x;
    const std::vector<int32_t> &m_y;
    std::vector<int32_t> m_forward;
    std::vector<int32_t> m_backward;
    int64_t m_offset;
    std::vector<char> m_changedX;
    std::vector<char> m_changedY;
};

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
    MiddleSnakeSearch search(classesA, classesB);
    search.compare(0, int64_t(classesA.size()), 0, int64_t(classesB.size()));
    // Runs of changed lines at corresponding places make one change each.
    const std::vector<char> &changedA = search.changedX();
    const std::vector<char> &changedB = search.changedY();
    std::vector<KestDiff::Difference> changes;
    std::size_t i = 0;
    std::size_t j = 0;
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
