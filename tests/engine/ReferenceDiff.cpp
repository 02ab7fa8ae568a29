/*
 * Finds a longest common chain of lines and turns it into difference records. The matcher pairs
 * off the common head and tail, then feeds the B positions of each remaining A line into a
 * threshold table, where slot k holds the smallest B line on which a chain of k + 1 pairs ends.
 * Link records remember the pairs behind each slot, and toArray() orders them by A line.
 * traverseSequences() then walks both texts along that array, gathering unmatched lines in pending
 * until a match closes the record.
 */
#include "ReferenceDiff.h"

#include <algorithm>
#include <numeric>

// Only references are kept, so both vectors must outlive this object.
ReferenceDiff::ReferenceDiff(const std::vector<std::string> &a, const std::vector<std::string> &b)
    : a(a)
    , b(b)
{
}

std::vector<Tandor::KestDiff::Difference> ReferenceDiff::Calculate()
{
    traverseSequences();
    // Lines that differ at the very end have no match after them to close their record.
    if (pending)
        diffs.push_back(*pending);
    return diffs;
}

std::vector<ReferenceDiff::Value> ReferenceDiff::getLongestCommonSubsequences()
{
    int32_t aStart = 0;
    int32_t aEnd = static_cast<int32_t>(a.size()) - 1;
    int32_t bEnd = static_cast<int32_t>(b.size()) - 1;
    std::vector<int32_t> aList;
    std::vector<int32_t> bList;

    while (aStart <= aEnd && aStart <= bEnd && a[aStart] == b[aStart]) {
        aList.push_back(aStart);
        bList.push_back(aStart);
        ++aStart;
    }
    const int32_t bStart = aStart;
    // The tail stops at bStart, so it cannot reuse lines of the head: for "a a" against "a" the
    // head takes the pair (0, 0) and nothing is left here.
    while (aStart <= aEnd && bStart <= bEnd && a[aEnd] == b[bEnd]) {
        aList.push_back(aEnd);
        bList.push_back(bEnd);
        --aEnd;
        --bEnd;
    }

    std::map<std::string, std::vector<int32_t>> bMap;
    for (int32_t j = bStart; j <= bEnd; ++j)
        bMap[b[j]].push_back(j);

    thresh_.clear();
    thresh_max = -1;
    std::map<int32_t, std::shared_ptr<Link>> links;

    for (int32_t i = aStart; i <= aEnd; ++i) {
        const auto found = bMap.find(a[i]);
        if (found == bMap.end())
            continue;
        Value k;
        const std::vector<int32_t> &ar = found->second;
        // The B positions go in from last to first, so that one A line cannot extend its own
        // chain. With positions 2 and 5 and an empty table, 5 fills slot 0 and 2 replaces it; in
        // rising order 5 would land in slot 1, pairing the A line twice.
        for (auto it = ar.rbegin(); it != ar.rend(); ++it) {
            const int32_t j = *it;
            k = insert(j, k);
            if (k) {
                std::shared_ptr<Link> prev;
                if (*k >= 1)
                    prev = links.at(*k - 1);
                // A new link replaces the slot's old one, but longer chains built on the old link
                // still hold it through prev and stay intact.
                links[*k] = std::make_shared<Link>(Link{prev, i, j});
            }
        }
    }

    if (thresh_count() > 0) {
        const auto head = links.find(thresh_lastKey());
        for (std::shared_ptr<Link> link = head == links.end() ? nullptr : head->second; link;
             link = link->prev) {
            aList.push_back(link->aIndex);
            bList.push_back(link->bIndex);
        }
    }
    return toArray(aList, bList);
}

std::vector<ReferenceDiff::Value> ReferenceDiff::toArray(std::vector<int32_t> aList,
                                                         std::vector<int32_t> bList) const
{
    std::vector<Value> matches;
    if (aList.empty())
        return matches;
    std::vector<std::size_t> order(aList.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&](std::size_t x, std::size_t y) { return aList[x] < aList[y]; });
    // The array ends at the highest matched A line; traverseSequences() handles the lines after
    // it.
    matches.assign(static_cast<std::size_t>(aList[order.back()]) + 1, std::nullopt);
    for (std::size_t p : order)
        matches[aList[p]] = bList[p];
    return matches;
}

ReferenceDiff::Value ReferenceDiff::insert(int32_t j, Value k)
{
    // k is the slot given to the previous, larger j of the same A line. If j falls between slots k
    // - 1 and k, it goes there without a search.
    if (isNonzero(k) && isGreaterThan(*k, j) && isLessThan(*k - 1, j)) {
        thresh_put(*k, j);
        return k;
    }
    int32_t hi = -1;
    if (isNonzero(k))
        hi = *k;
    else if (thresh_count() > 0)
        hi = thresh_lastKey();
    // With a slot passed in, the last value is at least the previous j and so above this one.
    // Appending therefore happens only when hi is the last slot, or -1 for an empty table, and hi
    // + 1 is the new slot.
    if (hi == -1 || getLastValue().value_or(0) < j) {
        append(j);
        return hi + 1;
    }
    int32_t lo = 0;
    while (lo <= hi) {
        const int32_t mid = (lo + hi) / 2;
        const int32_t v = thresh_get(mid).value_or(0);
        // The same B line already ends a chain of this length, so there is nothing to gain and no
        // link is made.
        if (v == j)
            return std::nullopt;
        if (v > j)
            hi = mid - 1;
        else
            lo = mid + 1;
    }
    // lo is now the first slot whose value is above j. With values 2, 5, 9 and j = 4, the search
    // looks at 5, then at 2, and 4 replaces 5 in slot 1.
    thresh_put(lo, j);
    return lo;
}

bool ReferenceDiff::isNonzero(Value v)
{
    return v && *v != 0;
}

bool ReferenceDiff::isGreaterThan(int32_t key, int32_t value) const
{
    return thresh_get(key).value_or(0) > value;
}

bool ReferenceDiff::isLessThan(int32_t key, int32_t value) const
{
    return thresh_get(key).value_or(0) < value;
}

ReferenceDiff::Value ReferenceDiff::getLastValue() const
{
    return thresh_get(thresh_lastKey());
}

void ReferenceDiff::append(int32_t value)
{
    thresh_put(thresh_count() == 0 ? 0 : thresh_lastKey() + 1, value);
}

ReferenceDiff::Value ReferenceDiff::thresh_get(int32_t key) const
{
    const auto found = thresh_.find(key);
    if (found == thresh_.end())
        return std::nullopt;
    return found->second;
}

void ReferenceDiff::thresh_put(int32_t key, int32_t value)
{
    thresh_[key] = value;
    if (key > thresh_max)
        thresh_max = key;
}

int32_t ReferenceDiff::thresh_lastKey() const
{
    return thresh_max;
}

int32_t ReferenceDiff::thresh_count() const
{
    return static_cast<int32_t>(thresh_.size());
}

void ReferenceDiff::traverseSequences()
{
    const std::vector<Value> matches = getLongestCommonSubsequences();
    const int32_t lastA = static_cast<int32_t>(a.size()) - 1;
    const int32_t lastB = static_cast<int32_t>(b.size()) - 1;
    const int32_t lastMatch = static_cast<int32_t>(matches.size()) - 1;
    int32_t ai = 0;
    int32_t bi = 0;
    for (ai = 0; ai <= lastMatch; ++ai) {
        if (!matches[ai]) {
            onANotB(ai, bi);
        } else {
            const int32_t m = *matches[ai];
            while (bi < m) {
                onBNotA(ai, bi);
                bi += 1;
            }
            // The record is closed before bi passes the matched line, so the next one starts after
            // the pair.
            onMatch();
            bi += 1;
        }
    }
    // No hooks are supplied, so the tail passes always take their "otherwise" branches.
    while (ai <= lastA || bi <= lastB) {
        if (ai == lastA + 1 && bi <= lastB) {
            while (bi <= lastB) {
                onBNotA(ai, bi);
                bi += 1;
            }
        }
        if (bi == lastB + 1 && ai <= lastA) {
            while (ai <= lastA) {
                onANotB(ai, bi);
                ai += 1;
            }
        }
        // With lines left on both sides, one of each is taken per pass. No match comes between
        // them, so they all join one record.
        if (ai <= lastA) {
            onANotB(ai, bi);
            ai += 1;
        }
        if (bi <= lastB) {
            onBNotA(ai, bi);
            bi += 1;
        }
    }
}

void ReferenceDiff::onANotB(int32_t ai, int32_t bi)
{
    // The added side starts at bi with End -1, which marks it as empty until onBNotA() sets it.
    if (!pending)
        pending = Tandor::KestDiff::Difference(ai, ai, bi, -1);
    else
        pending->SetDeleted(ai);
}

void ReferenceDiff::onBNotA(int32_t ai, int32_t bi)
{
    if (!pending)
        pending = Tandor::KestDiff::Difference(ai, -1, bi, bi);
    else
        pending->SetAdded(bi);
}

void ReferenceDiff::onMatch()
{
    if (pending) {
        diffs.push_back(*pending);
        pending.reset();
    }
}
