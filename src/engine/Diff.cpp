#include "engine/Diff.h"

#include "engine/LineTable.h"

#include <algorithm>

namespace KestDiff {

namespace {

std::vector<std::string_view> viewsOf(const std::vector<std::string> &lines)
{
    return std::vector<std::string_view>(lines.begin(), lines.end());
}

int32_t lastIndex(std::size_t size)
{
    return static_cast<int32_t>(size) - 1;
}

bool equalsIgnoringCase(std::string_view x, std::string_view y)
{
    const auto lower = [](char c) {
        return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
    };
    return x.size() == y.size() && std::equal(x.begin(), x.end(), y.begin(),
                                              [&](char p, char q) { return lower(p) == lower(q); });
}

// The B indices of the middle, grouped by line id: the indices of id n are
// positions[start[n]] .. positions[start[n + 1] - 1], in rising order.
struct LineIndex
{
    IntArray positions;
    std::vector<int32_t> start;
};

} // namespace

Diff::Diff(const std::vector<std::string_view> &a, const std::vector<std::string_view> &b,
           bool caseSense)
    : a(a)
    , b(b)
    , caseSense(caseSense)
{
}

Diff::Diff(const std::vector<std::string> &a, const std::vector<std::string> &b, bool caseSense)
    : ownViewsA_(viewsOf(a))
    , ownViewsB_(viewsOf(b))
    , a(ownViewsA_)
    , b(ownViewsB_)
    , caseSense(caseSense)
{
}

bool Diff::equals(std::string_view x, std::string_view y) const
{
    return caseSense ? x == y : equalsIgnoringCase(x, y);
}

std::vector<int32_t> Diff::getLongestCommonSubsequences()
{
    int32_t start = 0;
    int32_t aEnd = lastIndex(a.size());
    int32_t bEnd = lastIndex(b.size());
    const int32_t aLast = aEnd;

    while (start <= aEnd && start <= bEnd && equals(a[start], b[start]))
        ++start;
    while (start <= aEnd && start <= bEnd && equals(a[aEnd], b[bEnd])) {
        --aEnd;
        --bEnd;
    }

    // Map the middle of B by line text: one id per distinct text, its B indices grouped.
    const int32_t middleB = bEnd - start + 1;
    LineTable table(static_cast<std::size_t>(std::max(middleB, 0)), !caseSense);
    std::vector<int32_t> idOfB(static_cast<std::size_t>(std::max(middleB, 0)));
    for (int32_t j = start; j <= bEnd; ++j)
        idOfB[j - start] = table.intern(b[j]);
    LineIndex index;
    index.start.assign(static_cast<std::size_t>(table.size()) + 1, 0);
    for (int32_t id : idOfB)
        ++index.start[id + 1];
    for (std::size_t n = 1; n < index.start.size(); ++n)
        index.start[n] += index.start[n - 1];
    index.positions.ar.resize(idOfB.size());
    {
        std::vector<int32_t> fill(index.start.begin(), index.start.end() - 1);
        for (int32_t j = start; j <= bEnd; ++j)
            index.positions.ar[fill[idOfB[j - start]]++] = j;
    }

    thresh_.ar.clear();
    // Link records in one arena; linkAt[key] is the arena position of the record under key.
    std::vector<VarArray> links;
    std::vector<int32_t> linkAt;
    for (int32_t i = start; i <= aEnd; ++i) {
        const int32_t id = table.find(a[i]);
        if (id < 0)
            continue;
        // Records from arena position rowStart on were made for this A line. Walking the B
        // indices downwards gives keys that never rise, so a record of this line that is
        // replaced under its key has not been taken as the shorter chain of any other record:
        // its slot is reused instead of growing the arena.
        const auto rowStart = static_cast<int32_t>(links.size());
        int32_t k = kNone;
        for (int32_t p = index.start[id + 1] - 1; p >= index.start[id]; --p) {
            const int32_t j = index.positions.ar[p];
            k = insert(j, k);
            if (k == kNone)
                continue;
            const VarArray record{k >= 1 ? linkAt[k - 1] : -1, i, j};
            if (static_cast<std::size_t>(k) == linkAt.size()) {
                linkAt.push_back(static_cast<int32_t>(links.size()));
                links.push_back(record);
            } else if (linkAt[k] >= rowStart) {
                links[linkAt[k]] = record;
            } else {
                linkAt[k] = static_cast<int32_t>(links.size());
                links.push_back(record);
            }
        }
    }

    // Matched pairs: the prefix, the suffix, and the chain under the last threshold key.
    int32_t lastPairedA = start - 1;
    if (aEnd < aLast)
        lastPairedA = aLast;
    else if (!linkAt.empty())
        lastPairedA = links[linkAt.back()].aIndex;
    std::vector<int32_t> matches(static_cast<std::size_t>(lastPairedA + 1), kNone);
    for (int32_t i = 0; i < start; ++i)
        matches[i] = i;
    for (int32_t i = aEnd + 1, j = bEnd + 1; i <= aLast; ++i, ++j)
        matches[i] = j;
    if (!thresh_.ar.empty()) {
        for (int32_t r = linkAt.back(); r >= 0; r = links[r].prev)
            matches[links[r].aIndex] = links[r].bIndex;
    }
    return matches;
}

// Finds the threshold key for B index j, given the key k returned for the previous, larger B
// index of the same A line (or kNone). Stores j there and returns the key, or returns kNone
// when j already is a threshold.
int32_t Diff::insert(int32_t j, int32_t k)
{
    std::vector<int32_t> &t = thresh_.ar;
    if (k > 0 && t[k] > j && t[k - 1] < j) {
        t[k] = j;
        return k;
    }
    int32_t hi = k > 0 ? k : lastIndex(t.size());
    if (hi == -1 || t.back() < j) {
        t.push_back(j);
        return hi + 1;
    }
    int32_t lo = 0;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        const int32_t v = t[mid];
        if (v == j)
            return kNone;
        if (v > j)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    if (static_cast<std::size_t>(lo) == t.size())
        t.push_back(j);
    else
        t[lo] = j;
    return lo;
}

std::vector<Difference> Diff::Calculate()
{
    traverseSequences();
    if (hasPending)
        diffs.push_back(pending);
    return diffs;
}

void Diff::traverseSequences()
{
    const std::vector<int32_t> matches = getLongestCommonSubsequences();
    const int32_t lastA = lastIndex(a.size());
    const int32_t lastB = lastIndex(b.size());
    const int32_t lastMatch = lastIndex(matches.size());
    int32_t ai = 0;
    int32_t bi = 0;
    for (; ai <= lastMatch; ++ai) {
        const int32_t m = matches[ai];
        if (m == kNone) {
            onANotB(ai, bi);
            continue;
        }
        for (; bi < m; ++bi)
            onBNotA(ai, bi);
        onMatch(ai, bi);
        ++bi;
    }

    bool finishedACalled = false;
    bool finishedBCalled = false;
    while (ai <= lastA || bi <= lastB) {
        if (ai == lastA + 1 && bi <= lastB) {
            if (!finishedACalled && CallFinishedA()) {
                FinishedA(lastA);
                finishedACalled = true;
            } else {
                for (; bi <= lastB; ++bi)
                    onBNotA(ai, bi);
            }
        }
        if (bi == lastB + 1 && ai <= lastA) {
            if (!finishedBCalled && CallFinishedB()) {
                FinishedB(lastB);
                finishedBCalled = true;
            } else {
                for (; ai <= lastA; ++ai)
                    onANotB(ai, bi);
            }
        }
        if (ai <= lastA) {
            onANotB(ai, bi);
            ++ai;
        }
        if (bi <= lastB) {
            onBNotA(ai, bi);
            ++bi;
        }
    }
}

void Diff::onANotB(int32_t ai, int32_t bi)
{
    if (!hasPending) {
        pending = Difference(ai, ai, bi, -1);
        hasPending = true;
    } else {
        pending.SetDeleted(ai);
    }
}

void Diff::onBNotA(int32_t ai, int32_t bi)
{
    if (!hasPending) {
        pending = Difference(ai, -1, bi, bi);
        hasPending = true;
    } else {
        pending.SetAdded(bi);
    }
}

void Diff::onMatch(int32_t, int32_t)
{
    if (hasPending) {
        diffs.push_back(pending);
        hasPending = false;
    }
}

} // namespace KestDiff
