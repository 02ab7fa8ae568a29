/*
 * Runs the engine's line comparison on two panes and, when blank lines are ignored, filters its
 * list afterwards.
 */
#include "compare_window/PaneComparison.h"

#include "engine/KestDiff.h"

#include <cstddef>

namespace Tandor {

namespace {

// The returned function refers to `lines`, which must outlive it.
KestDiff::LineBody bodiesOf(const PaneLines &lines)
{
    return [&lines](std::size_t i) { return lines.lines[i]; };
}

} // namespace

std::optional<std::vector<KestDiff::Difference>>
findPaneDifferences(const PaneLines &a, const PaneLines &b, const KestDiff::LineRules &rules,
                    KestDiff::RunControl &control)
{
    if (!rules.any())
        return KestDiff::FindDifferences(a.lines, b.lines, control);
    using KestDiff::CodeUnit;
    // The engine compares the lines under the rules where they lie, making no keys.
    std::optional<std::vector<KestDiff::Difference>> found =
        KestDiff::FindDifferences(a.lines, b.lines, rules, CodeUnit::Byte, control);
    // A stopped comparison has no list, so it must leave before `*found` is read below.
    if (!found || !rules.ignoreBlankLines)
        return found;
    const std::vector<bool> blank =
        KestDiff::blankChanges(*found, bodiesOf(a), bodiesOf(b), CodeUnit::Byte, rules);
    std::vector<KestDiff::Difference> kept;
    kept.reserve(found->size());
    for (std::size_t i = 0; i < found->size(); ++i) {
        // Flags go by index: with flags {false, true, false}, differences 0 and 2 stay, in order.
        if (!blank[i])
            kept.push_back((*found)[i]);
    }
    // May be an empty list, which differs from the nullopt of a stopped run.
    return kept;
}

} // namespace Tandor
