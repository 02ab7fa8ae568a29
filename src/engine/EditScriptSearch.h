#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace Tandor::KestDiff {

// Myers' search for a shortest edit script of two sequences, in linear space, as GNU diff runs it
// without its heuristics: the furthest reaching paths from both corners meet on a "middle snake",
// which lies on a shortest path, and each half is searched the same way. It flags the elements of
// the first sequence the script deletes and those of the second it inserts; what neither flags is
// a longest common subsequence, in order.
//
// `same(x, y)` tells whether element x of the first sequence equals element y of the second.
// Every element compared and every diagonal visited is a step of the work; the search gives up
// when `work` steps are spent (run() is then false and the flags mean nothing). Sequences of up to
// 2^31 - 1 elements.
// Example: "abc" against "xbz" deletes a and c, inserts x and z.
template<typename Same> class EditScriptSearch
{
public:
    EditScriptSearch(std::size_t sizeA, std::size_t sizeB, Same same,
                     long long work = std::numeric_limits<long long>::max())
        : m_same(std::move(same))
        , m_work(work)
        , m_offset(int64_t(sizeB) + 1)
        , m_forward(sizeA + sizeB + 3)
        , m_backward(sizeA + sizeB + 3)
        , m_deleted(sizeA, 0)
        , m_inserted(sizeB, 0)
    {
    }

    bool run() { return compare(0, int64_t(m_deleted.size()), 0, int64_t(m_inserted.size())); }

    const std::vector<char> &deleted() const { return m_deleted; }
    const std::vector<char> &inserted() const { return m_inserted; }

private:
    bool same(int64_t x, int64_t y) { return m_same(std::size_t(x), std::size_t(y)); }
    int32_t &forward(int64_t diagonal) { return m_forward[std::size_t(diagonal + m_offset)]; }
    int32_t &backward(int64_t diagonal) { return m_backward[std::size_t(diagonal + m_offset)]; }

    bool compare(int64_t xoff, int64_t xlim, int64_t yoff, int64_t ylim)
    {
        const int64_t start = xoff;
        while (xoff < xlim && yoff < ylim && same(xoff, yoff)) {
            ++xoff;
            ++yoff;
        }
        const int64_t end = xlim;
        while (xoff < xlim && yoff < ylim && same(xlim - 1, ylim - 1)) {
            --xlim;
            --ylim;
        }
        m_work -= (xoff - start) + (end - xlim);
        if (m_work < 0)
            return false;
        if (xoff == xlim) {
            for (; yoff < ylim; ++yoff)
                m_inserted[std::size_t(yoff)] = 1;
            return true;
        }
        if (yoff == ylim) {
            for (; xoff < xlim; ++xoff)
                m_deleted[std::size_t(xoff)] = 1;
            return true;
        }
        int64_t xmid = 0;
        int64_t ymid = 0;
        return middleSnake(xoff, xlim, yoff, ylim, xmid, ymid) && compare(xoff, xmid, yoff, ymid) &&
               compare(xmid, xlim, ymid, ylim);
    }

    // Where the searches from the top and from the bottom first meet; each diagonal d (x - y)
    // holds the furthest x reached on it. Prerequisites: both ranges are non-empty, and their
    // first elements and their last elements differ.
    bool middleSnake(int64_t xoff, int64_t xlim, int64_t yoff, int64_t ylim, int64_t &xmid,
                     int64_t &ymid)
    {
        const int64_t dmin = xoff - ylim;
        const int64_t dmax = xlim - yoff;
        const int64_t fmid = xoff - yoff;
        const int64_t bmid = xlim - ylim;
        int64_t fmin = fmid;
        int64_t fmax = fmid;
        int64_t bmin = bmid;
        int64_t bmax = bmid;
        const bool odd = ((fmid - bmid) & 1) != 0;
        constexpr int32_t far = std::numeric_limits<int32_t>::max();
        forward(fmid) = int32_t(xoff);
        backward(bmid) = int32_t(xlim);
        for (;;) {
            // One more edit step from the top on each diagonal.
            if (fmin > dmin)
                forward(--fmin - 1) = -1;
            else
                ++fmin;
            if (fmax < dmax)
                forward(++fmax + 1) = -1;
            else
                --fmax;
            for (int64_t d = fmax; d >= fmin; d -= 2) {
                const int64_t low = forward(d - 1);
                const int64_t high = forward(d + 1);
                const int64_t x0 = low < high ? high : low + 1;
                int64_t x = x0;
                int64_t y = x0 - d;
                while (x < xlim && y < ylim && same(x, y)) {
                    ++x;
                    ++y;
                }
                m_work -= x - x0 + 1;
                forward(d) = int32_t(x);
                if (odd && bmin <= d && d <= bmax && backward(d) <= x) {
                    xmid = x;
                    ymid = y;
                    return true;
                }
            }
            // And from the bottom.
            if (bmin > dmin)
                backward(--bmin - 1) = far;
            else
                ++bmin;
            if (bmax < dmax)
                backward(++bmax + 1) = far;
            else
                --bmax;
            for (int64_t d = bmax; d >= bmin; d -= 2) {
                const int64_t low = backward(d - 1);
                const int64_t high = backward(d + 1);
                const int64_t x0 = low < high ? low : high - 1;
                int64_t x = x0;
                int64_t y = x0 - d;
                while (xoff < x && yoff < y && same(x - 1, y - 1)) {
                    --x;
                    --y;
                }
                m_work -= x0 - x + 1;
                backward(d) = int32_t(x);
                if (!odd && fmin <= d && d <= fmax && x <= forward(d)) {
                    xmid = x;
                    ymid = y;
                    return true;
                }
            }
            if (m_work < 0)
                return false;
        }
    }

    Same m_same;
    long long m_work;
    int64_t m_offset;
    std::vector<int32_t> m_forward;
    std::vector<int32_t> m_backward;
    std::vector<char> m_deleted;
    std::vector<char> m_inserted;
};

} // namespace Tandor::KestDiff
