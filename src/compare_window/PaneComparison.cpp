#include "compare_window/PaneComparison.h"

#include "engine/KestDiff.h"

#include <cstddef>
#include <exception>
#include <thread>

namespace Tandor {

namespace {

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
    std::optional<std::vector<KestDiff::Difference>> found;
    if (rules.changesKeys()) {
        // The keys of the two texts are made side by side, A's on a thread of its own.
        std::optional<KestDiff::LineKeys> keysA;
        std::exception_ptr failedA;
        std::thread makeA([&] {
            try {
                keysA.emplace(a.lines.size(), bodiesOf(a), CodeUnit::Byte, rules);
            } catch (...) {
                failedA = std::current_exception();
            }
        });
        std::optional<KestDiff::LineKeys> keysB;
        try {
            keysB.emplace(b.lines.size(), bodiesOf(b), CodeUnit::Byte, rules);
        } catch (...) {
            makeA.join();
            throw;
        }
        makeA.join();
        if (failedA)
            std::rethrow_exception(failedA);
        if (control.stopRequested())
            return std::nullopt;
        found = KestDiff::FindDifferences(keysA->keys(), keysB->keys(), control);
    } else {
        found = KestDiff::FindDifferences(a.lines, b.lines, control);
    }
    if (!found || !rules.ignoreBlankLines)
        return found;
    const std::vector<bool> blank =
        KestDiff::blankChanges(*found, bodiesOf(a), bodiesOf(b), CodeUnit::Byte, rules);
    std::vector<KestDiff::Difference> kept;
    kept.reserve(found->size());
    for (std::size_t i = 0; i < found->size(); ++i) {
        if (!blank[i])
            kept.push_back((*found)[i]);
    }
    return kept;
}

} // namespace Tandor
