#include "compare_window/ChangedChars.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>

namespace Tandor {

namespace {

// Most edits searched for, and the most cells (edits times the two middles' length) visited.
constexpr int maxEdits = 500;
constexpr long long maxCells = 2'000'000;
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

// Myers' greedy forward search for a shortest edit script of a against b, keeping the furthest
// reaching x of every diagonal after each number of edits, then a walk back through those rows.
// Returns false, leaving `script` untouched, when more than `budget` edits are needed.
bool shortestScript(std::u16string_view a, std::u16string_view b, int budget,
                    std::vector<Segment> &script)
{
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    const int offset = budget + 1;
    std::vector<int> v(static_cast<size_t>(2 * budget + 3), 0);
    // rows[d] holds v[k] for k in [-d, d] after the search with d edits.
    std::vector<std::vector<int>> rows;
    int edits = -1;
    for (int d = 0; d <= budget && edits < 0; ++d) {
        for (int k = -d; k <= d; k += 2) {
            const bool down = k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]);
            int x = down ? v[offset + k + 1] : v[offset + k - 1] + 1;
            int y = x - k;
            while (x < n && y < m && a[static_cast<size_t>(x)] == b[static_cast<size_t>(y)]) {
                ++x;
                ++y;
            }
            v[offset + k] = x;
            if (x >= n && y >= m) {
                edits = d;
                break;
            }
        }
        if (edits < 0)
            rows.emplace_back(v.begin() + offset - d, v.begin() + offset + d + 1);
    }
    if (edits < 0)
        return false;

    // Walk back from (n, m): each edit is preceded by the equal run (snake) that follows it.
    std::vector<Segment> reversed;
    int x = n;
    int y = m;
    for (int d = edits; d > 0; --d) {
        const std::vector<int> &before = rows[static_cast<size_t>(d - 1)];
        const auto at = [&](int k) { return before[static_cast<size_t>(k + d - 1)]; };
        const int k = x - y;
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
        const int prevK = down ? k + 1 : k - 1;
        const int prevX = at(prevK);
        const int prevY = prevX - prevK;
        const int snakeX = down ? prevX : prevX + 1;
        reversed.push_back({Op::Equal, x - snakeX});
        reversed.push_back({down ? Op::Insert : Op::Delete, 1});
        x = prevX;
        y = prevY;
    }
    reversed.push_back({Op::Equal, x});
    for (auto it = reversed.rbegin(); it != reversed.rend(); ++it)
        append(script, it->op, it->length);
    return true;
}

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

ChangedChars findChangedChars(std::u16string_view a, std::u16string_view b)
{
    ChangedChars changed;
    const int n = static_cast<int>(a.size());
    const int m = static_cast<int>(b.size());
    if (n > changedCharsLineLimit || m > changedCharsLineLimit) {
        addSpan(changed.a, a, 0, n);
        addSpan(changed.b, b, 0, m);
        return changed;
    }

    int prefix = 0;
    while (prefix < n && prefix < m &&
           a[static_cast<size_t>(prefix)] == b[static_cast<size_t>(prefix)])
        ++prefix;
    int suffix = 0;
    while (suffix < n - prefix && suffix < m - prefix &&
           a[static_cast<size_t>(n - 1 - suffix)] == b[static_cast<size_t>(m - 1 - suffix)])
        ++suffix;
    const std::u16string_view middleA =
        a.substr(static_cast<size_t>(prefix), static_cast<size_t>(n - prefix - suffix));
    const std::u16string_view middleB =
        b.substr(static_cast<size_t>(prefix), static_cast<size_t>(m - prefix - suffix));

    std::vector<Segment> script;
    const long long cells = static_cast<long long>(middleA.size() + middleB.size());
    const int budget =
        static_cast<int>(std::min<long long>(maxEdits, maxCells / std::max(cells, 1LL)));
    if (middleA.empty() || middleB.empty() || !shortestScript(middleA, middleB, budget, script)) {
        script.clear();
        append(script, Op::Delete, static_cast<int>(middleA.size()));
        append(script, Op::Insert, static_cast<int>(middleB.size()));
    }

    int x = prefix;
    int y = prefix;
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

namespace {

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
                              const KestDiff::LineRules &rules)
{
    if (!rules.changesKeys())
        return findChangedChars(a, b);
    std::vector<KestDiff::KeySource> sourcesA;
    std::vector<KestDiff::KeySource> sourcesB;
    const std::u16string keyA = keyOf(a, rules, sourcesA);
    const std::u16string keyB = keyOf(b, rules, sourcesB);
    const ChangedChars inKeys = findChangedChars(keyA, keyB);
    return {inLine(inKeys.a, sourcesA), inLine(inKeys.b, sourcesB)};
}

} // namespace Tandor
