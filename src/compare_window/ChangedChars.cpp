#include "compare_window/ChangedChars.h"

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace Tandor {

namespace {

// Equal stretches this short between two changes are taken into the change.
constexpr int shortestKeptEqual = 3;

enum class Op { Equal, Delete, Insert };

struct Segment
{
    Op op;
    int length;
};

void append(std::vector<Segment> &script, Op op, int length)
{
    if (length <= 0)
        return;
    if (!script.empty() && script.back().op == op)
        script.back().length += length;
    else
        script.push_back({op, length});
}

// Myers' search for a shortest edit script in linear space, as GNU diff runs it without its
// heuristics: the furthest reaching paths from both corners meet on a "middle snake", which lies
// on a shortest path; each half is then searched the same way. Units of a that the script deletes
// and units of b that it inserts are flagged. Every unit compared and every diagonal visited is a
// step of the work, and the search gives up when the work is spent.
class EditSearch
{
public:
    EditSearch(std::u16string_view a, std::u16string_view b, long long work)
        : m_a(a)
        , m_b(b)
        , m_work(work)
        , m_offset(static_cast<int>(b.size()) + 1)
        , m_forward(a.size() + b.size() + 3)
        , m_backward(a.size() + b.size() + 3)
        , m_deleted(a.size(), 0)
        , m_inserted(b.size(), 0)
    {
    }

    // The script from the flags, or false when the work ran out.
    bool run(std::vector<Segment> &script)
    {
        if (!compare(0, static_cast<int>(m_a.size()), 0, static_cast<int>(m_b.size())))
            return false;
        size_t x = 0;
        size_t y = 0;
        while (x < m_a.size() || y < m_b.size()) {
            if (x < m_a.size() && m_deleted[x]) {
                append(script, Op::Delete, 1);
                ++x;
            } else if (y < m_b.size() && m_inserted[y]) {
                append(script, Op::Insert, 1);
                ++y;
            } else {
                append(script, Op::Equal, 1);
                ++x;
                ++y;
            }
        }
        return true;
    }

private:
    bool same(int x, int y) const
    {
        return m_a[static_cast<size_t>(x)] == m_b[static_cast<size_t>(y)];
    }
    int &forward(int diagonal) { return m_forward[static_cast<size_t>(diagonal + m_offset)]; }
    int &backward(int diagonal) { return m_backward[static_cast<size_t>(diagonal + m_offset)]; }

    bool compare(int xoff, int xlim, int yoff, int ylim)
    {
        const int start = xoff;
        while (xoff < xlim && yoff < ylim && same(xoff, yoff)) {
            ++xoff;
            ++yoff;
        }
        const int end = xlim;
        while (xoff < xlim && yoff < ylim && same(xlim - 1, ylim - 1)) {
            --xlim;
            --ylim;
        }
        m_work -= (xoff - start) + (end - xlim);
        if (m_work < 0)
            return false;
        if (xoff == xlim) {
            std::fill(m_inserted.begin() + yoff, m_inserted.begin() + ylim, 1);
            return true;
        }
        if (yoff == ylim) {
            std::fill(m_deleted.begin() + xoff, m_deleted.begin() + xlim, 1);
            return true;
        }
        int xmid = 0;
        int ymid = 0;
        return middleSnake(xoff, xlim, yoff, ylim, xmid, ymid) && compare(xoff, xmid, yoff, ymid) &&
               compare(xmid, xlim, ymid, ylim);
    }

    // Diagonals are x - y. Prerequisites: both ranges are non-empty, and their first units and
    // their last units differ.
    bool middleSnake(int xoff, int xlim, int yoff, int ylim, int &xmid, int &ymid)
    {
        const int dmin = xoff - ylim;
        const int dmax = xlim - yoff;
        const int fmid = xoff - yoff;
        const int bmid = xlim - ylim;
        int fmin = fmid;
        int fmax = fmid;
        int bmin = bmid;
        int bmax = bmid;
        const bool odd = ((fmid - bmid) & 1) != 0;
        forward(fmid) = xoff;
        backward(bmid) = xlim;
        for (;;) {
            if (fmin > dmin)
                forward(--fmin - 1) = -1;
            else
                ++fmin;
            if (fmax < dmax)
                forward(++fmax + 1) = -1;
            else
                --fmax;
            for (int d = fmax; d >= fmin; d -= 2) {
                const int low = forward(d - 1);
                const int high = forward(d + 1);
                const int x0 = low < high ? high : low + 1;
                int x = x0;
                int y = x0 - d;
                while (x < xlim && y < ylim && same(x, y)) {
                    ++x;
                    ++y;
                }
                m_work -= x - x0 + 1;
                forward(d) = x;
                if (odd && bmin <= d && d <= bmax && backward(d) <= x) {
                    xmid = x;
                    ymid = y;
                    return true;
                }
            }
            if (bmin > dmin)
                backward(--bmin - 1) = INT_MAX;
            else
                ++bmin;
            if (bmax < dmax)
                backward(++bmax + 1) = INT_MAX;
            else
                --bmax;
            for (int d = bmax; d >= bmin; d -= 2) {
                const int low = backward(d - 1);
                const int high = backward(d + 1);
                const int x0 = low < high ? low : high - 1;
                int x = x0;
                int y = x0 - d;
                while (xoff < x && yoff < y && same(x - 1, y - 1)) {
                    --x;
                    --y;
                }
                m_work -= x0 - x + 1;
                backward(d) = x;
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

    std::u16string_view m_a;
    std::u16string_view m_b;
    long long m_work;
    int m_offset;
    std::vector<int> m_forward;
    std::vector<int> m_backward;
    std::vector<uint8_t> m_deleted;
    std::vector<uint8_t> m_inserted;
};

// Takes equal stretches shorter than shortestKeptEqual that stand between two changes into the
// change around them.
std::vector<Segment> joinShortEquals(const std::vector<Segment> &script)
{
    std::vector<Segment> joined;
    for (size_t i = 0; i < script.size(); ++i) {
        const Segment &s = script[i];
        const bool between = i > 0 && i + 1 < script.size();
        if (s.op == Op::Equal && between && s.length < shortestKeptEqual) {
            append(joined, Op::Delete, s.length);
            append(joined, Op::Insert, s.length);
            continue;
        }
        append(joined, s.op, s.length);
    }
    return joined;
}

bool isHighSurrogate(char16_t c)
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLowSurrogate(char16_t c)
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Widens a run so that it neither starts on the second half of a surrogate pair nor ends after
// the first half of one.
CharSpan wholeCharacters(std::u16string_view line, CharSpan span)
{
    int begin = span.start;
    int end = span.start + span.length;
    if (begin > 0 && isLowSurrogate(line[static_cast<size_t>(begin)]) &&
        isHighSurrogate(line[static_cast<size_t>(begin - 1)]))
        --begin;
    if (end < static_cast<int>(line.size()) &&
        isHighSurrogate(line[static_cast<size_t>(end - 1)]) &&
        isLowSurrogate(line[static_cast<size_t>(end)]))
        ++end;
    return {begin, end - begin};
}

void addSpan(std::vector<CharSpan> &spans, std::u16string_view line, int start, int length)
{
    if (length <= 0)
        return;
    const CharSpan span = wholeCharacters(line, {start, length});
    if (!spans.empty() && spans.back().start + spans.back().length >= span.start) {
        CharSpan &last = spans.back();
        last.length = std::max(last.start + last.length, span.start + span.length) - last.start;
        return;
    }
    spans.push_back(span);
}

} // namespace

namespace {

ChangedChars plainChangedChars(std::u16string_view a, std::u16string_view b, long long work)
{
    ChangedChars changed;
    std::vector<Segment> script;
    if (!EditSearch(a, b, work).run(script)) {
        changed.complete = false;
        return changed;
    }
    int x = 0;
    int y = 0;
    for (const Segment &s : joinShortEquals(script)) {
        switch (s.op) {
        case Op::Equal:
            x += s.length;
            y += s.length;
            break;
        case Op::Delete:
            addSpan(changed.a, a, x, s.length);
            x += s.length;
            break;
        case Op::Insert:
            addSpan(changed.b, b, y, s.length);
            y += s.length;
            break;
        }
    }
    return changed;
}

// A line's key under the rules as UTF-16 units, with where each unit comes from.
std::u16string keyOf(std::u16string_view line, const KestDiff::LineRules &rules,
                     std::vector<KestDiff::KeySource> &sources)
{
    std::string bytes;
    KestDiff::appendKey(bytes,
                        std::string_view(reinterpret_cast<const char *>(line.data()),
                                         line.size() * sizeof(char16_t)),
                        KestDiff::CodeUnit::Utf16, rules, &sources);
    std::u16string key(bytes.size() / sizeof(char16_t), u'\0');
    std::memcpy(key.data(), bytes.data(), key.size() * sizeof(char16_t));
    return key;
}

std::vector<CharSpan> inLine(const std::vector<CharSpan> &inKey,
                             const std::vector<KestDiff::KeySource> &sources)
{
    std::vector<CharSpan> spans;
    spans.reserve(inKey.size());
    for (const CharSpan &span : inKey) {
        const size_t first = static_cast<size_t>(span.start);
        const size_t last = first + static_cast<size_t>(span.length) - 1;
        const int start = static_cast<int>(sources[first].start);
        spans.push_back({start, static_cast<int>(sources[last].end) - start});
    }
    return spans;
}

} // namespace

ChangedChars findChangedChars(std::u16string_view a, std::u16string_view b,
                              const KestDiff::LineRules &rules, long long work)
{
    if (!rules.changesKeys())
        return plainChangedChars(a, b, work);
    std::vector<KestDiff::KeySource> sourcesA;
    std::vector<KestDiff::KeySource> sourcesB;
    const std::u16string keyA = keyOf(a, rules, sourcesA);
    const std::u16string keyB = keyOf(b, rules, sourcesB);
    const ChangedChars inKeys = plainChangedChars(keyA, keyB, work);
    return {inLine(inKeys.a, sourcesA), inLine(inKeys.b, sourcesB), inKeys.complete};
}

ChangedChars findChangedChars(std::u16string_view a, std::u16string_view b)
{
    return plainChangedChars(a, b, changedCharsQuickWork);
}

} // namespace Tandor
