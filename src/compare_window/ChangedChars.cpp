/*
 * Finds the runs of UTF-16 units that differ between two lines. The edit flags of a search become
 * Delete, Insert and Equal segments, short equal stretches are folded into the changes around
 * them, and a walk with one position per line turns the segments into runs. When the rules change
 * keys, the same steps work on the lines' keys and the runs are mapped back afterwards. No state
 * is kept between calls.
 */
#include "compare_window/ChangedChars.h"

#include "engine/EditScriptSearch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

namespace Tandor {

namespace {

// Equal stretches this short between two changes are taken into the change.
constexpr int shortestKeptEqual = 3;

enum class Op { Equal, Delete, Insert };

// The length counts units of a for Delete, units of b for Insert, and units of both for Equal.
struct Segment
{
    Op op;
    int length;
};

// Keeps the script free of empty segments and of neighbours with the same op, so joinShortEquals
// can judge an equal stretch by the length of one segment.
void append(std::vector<Segment> &script, Op op, int length)
{
    if (length <= 0)
        return;
    if (!script.empty() && script.back().op == op)
        script.back().length += length;
    else
        script.push_back({op, length});
}

// A shortest edit script of a against b (EditScriptSearch), or false when more than `work` steps
// would be needed.
bool shortestScript(std::u16string_view a, std::u16string_view b, long long work,
                    std::vector<Segment> &script)
{
    KestDiff::EditScriptSearch search(
        a.size(), b.size(), [a, b](std::size_t x, std::size_t y) { return a[x] == b[y]; }, work);
    if (!search.run())
        return false;
    const std::vector<char> &deleted = search.deleted();
    const std::vector<char> &inserted = search.inserted();
    std::size_t x = 0;
    std::size_t y = 0;
    while (x < a.size() || y < b.size()) {
        // Flags are per unit, deletions going before insertions at the same place. A unit with no
        // flag is matched in both lines, so both positions move. Example: "ab" and "ac" give Equal
        // 1, Delete 1, Insert 1.
        if (x < a.size() && deleted[x]) {
            append(script, Op::Delete, 1);
            ++x;
        } else if (y < b.size() && inserted[y]) {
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

// Takes equal stretches shorter than shortestKeptEqual that stand between two changes into the
// change around them.
std::vector<Segment> joinShortEquals(const std::vector<Segment> &script)
{
    std::vector<Segment> joined;
    for (size_t i = 0; i < script.size(); ++i) {
        const Segment &s = script[i];
        // The first and last segments have a change on one side at most, so a short common prefix
        // or suffix stays unmarked.
        const bool between = i > 0 && i + 1 < script.size();
        if (s.op == Op::Equal && between && s.length < shortestKeptEqual) {
            // The stretch stands in both lines, so it is counted once for each. Delete 1, Equal 2,
            // Delete 1 becomes Delete 3, Insert 2, Delete 1; addSpan later joins the two
            // deletions, {0, 3} and {3, 1}, into {0, 4}.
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
    // The span must not be empty and must lie within the line, since its first and last units are
    // read. If only the second half of a pair at units 0 and 1 changed, {1, 1} becomes {0, 2}.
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
    // Runs arrive in ascending order, so only the last one can touch or overlap the new one after
    // widening.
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
    if (!shortestScript(a, b, work, script)) {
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
    // The key arrives as bytes, so it is copied into real char16_t units instead of being read
    // through a cast pointer.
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
        // Sources are indexed by key unit, and a run is at least one unit long, so last is never
        // before first. With the key "a=b;" of "a = b;", the run {2, 1} takes the source of b,
        // units 4 to 5, and gives {4, 1}.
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
    // After an incomplete search both lists are empty, so nothing is mapped and only the flag
    // carries over.
    return {inLine(inKeys.a, sourcesA), inLine(inKeys.b, sourcesB), inKeys.complete};
}

ChangedChars findChangedChars(std::u16string_view a, std::u16string_view b)
{
    return plainChangedChars(a, b, changedCharsQuickWork);
}

} // namespace Tandor
