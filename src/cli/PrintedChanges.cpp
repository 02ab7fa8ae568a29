#include "PrintedChanges.h"

#include "DiffAlignment.h"
#include "ShiftBoundaries.h"
#include "engine/LineCompare.h"

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace Tandor::Cli {

namespace {

// Whether two lines of one text are equal as the engine compared them.
SameLines sameLines(const TextKeys &text)
{
    SameLines same;
    KestDiff::withLineCompare(
        text.engineRules(), KestDiff::CodeUnit::Byte, [&]<typename Compare>(Compare) {
            same = [&text](int32_t x, int32_t y) {
                return Compare::same(text.key(std::size_t(x)), text.key(std::size_t(y)));
            };
        });
    return same;
}

// Each line's class, for lines [first, endA) of A and [first, endB) of B: lines share one
// exactly when the engine finds them equal. The classes are found through a table of the first
// line of each, open addressing on the line's hash.
void lineClasses(const TextKeys &a, const TextKeys &b, std::size_t first, std::size_t endA,
                 std::size_t endB, std::vector<int32_t> &classesA, std::vector<int32_t> &classesB)
{
    const std::size_t count = (endA - first) + (endB - first);
    std::size_t slots = 16;
    while (slots < 2 * count)
        slots *= 2;
    // Each slot holds a class and the line that stands for it, or -1.
    struct Slot
    {
        int32_t line = -1;
        int32_t klass = -1;
    };
    std::vector<Slot> table(slots);
    std::vector<std::string_view> representatives;
    KestDiff::withLineCompare(
        a.engineRules(), KestDiff::CodeUnit::Byte, [&]<typename Compare>(Compare) {
            const auto classOf = [&](std::string_view key) {
                std::size_t at = std::size_t(Compare::hash(key)) & (slots - 1);
                for (;; at = (at + 1) & (slots - 1)) {
                    Slot &slot = table[at];
                    if (slot.klass < 0) {
                        slot.klass = int32_t(representatives.size());
                        representatives.push_back(key);
                        return slot.klass;
                    }
                    if (Compare::same(representatives[std::size_t(slot.klass)], key))
                        return slot.klass;
                }
            };
            classesA.reserve(endA - first);
            for (std::size_t i = first; i < endA; ++i)
                classesA.push_back(classOf(a.key(i)));
            classesB.reserve(endB - first);
            for (std::size_t j = first; j < endB; ++j)
                classesB.push_back(classOf(b.key(j)));
        });
}

// Whether line i of a and line j of b are the same bytes, as diff reads them (a CR that
// --strip-trailing-cr drops is not read).
bool sameLineBytes(const TextLines &a, std::size_t i, const TextLines &b, std::size_t j)
{
    return a.body(i) == b.body(j) && a.ending(i) == b.ending(j);
}

// The whole lines the texts share byte for byte at their start. Texts split as a pair share the
// lines before the indexed ones, and those after them, without a look.
std::size_t sharedPrefix(const TextLines &a, const TextLines &b)
{
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t prefix = std::min({a.firstIndexed(), b.firstIndexed(), shorter});
    while (prefix < shorter && sameLineBytes(a, prefix, b, prefix))
        ++prefix;
    return prefix;
}

// The same at their end, not reaching into lines [0, notBefore) of either.
std::size_t sharedSuffix(const TextLines &a, const TextLines &b, std::size_t notBefore)
{
    const std::size_t most = std::min(a.size(), b.size()) - notBefore;
    std::size_t suffix = std::min({a.linesAfterIndexed(), b.linesAfterIndexed(), most});
    while (suffix < most && sameLineBytes(a, a.size() - 1 - suffix, b, b.size() - 1 - suffix))
        ++suffix;
    return suffix;
}

} // namespace

// The search looks only at the lines between the start and end the texts share, which it would
// keep as they are anyway.
std::vector<KestDiff::Difference> printedChanges(std::vector<KestDiff::Difference> changes,
                                                 const TextLines &linesA, const TextLines &linesB,
                                                 const TextKeys &keysA, const TextKeys &keysB,
                                                 int32_t horizon)
{
    const std::size_t prefix = sharedPrefix(linesA, linesB);
    const std::size_t suffix = sharedSuffix(linesA, linesB, prefix);
    const std::size_t endA = linesA.size() - suffix;
    const std::size_t endB = linesB.size() - suffix;
    if (alignmentAffordable(changes, int64_t(endA - prefix), int64_t(endB - prefix))) {
        std::vector<int32_t> classesA;
        std::vector<int32_t> classesB;
        lineClasses(keysA, keysB, prefix, endA, endB, classesA, classesB);
        changes = alignAsDiff(changes, classesA, classesB, int32_t(prefix));
    }
    SlideRange range;
    range.prefix = int32_t(prefix);
    range.horizon = horizon;
    range.suffix = int32_t(
        sharedSuffix(linesA, linesB, prefix - std::min<std::size_t>(prefix, std::size_t(horizon))));
    return shiftBoundaries(changes, int32_t(linesA.size()), int32_t(linesB.size()),
                           sameLines(keysA), sameLines(keysB), range);
}

} // namespace Tandor::Cli
