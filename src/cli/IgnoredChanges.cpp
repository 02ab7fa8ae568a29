/*
 * Marks the changes whose lines are all trivial, then filters them out by position, so the marks
 * must come from the same list of changes in the same order.
 */
#include "IgnoredChanges.h"

namespace Tandor::Cli {

std::vector<bool> ignorableChanges(const std::vector<KestDiff::Difference> &changes,
                                   const KestDiff::LineBody &bodyA, const KestDiff::LineBody &bodyB,
                                   const KestDiff::LineRules &rules, const LinePattern &pattern)
{
    if (!rules.ignoreBlankLines && pattern.empty())
        return {};
    // One test per line, so a change may mix blank lines with lines that match the pattern and
    // still be ignorable.
    const auto trivial = [&](std::string_view body) {
        return (rules.ignoreBlankLines &&
                KestDiff::isBlankLine(body, KestDiff::CodeUnit::Byte, rules)) ||
               pattern.matches(body);
    };
    std::vector<bool> ignorable;
    ignorable.reserve(changes.size());
    for (const KestDiff::Difference &d : changes) {
        bool all = true;
        // Both ends are inclusive. A side whose end lies before its start runs no loop, so a pure
        // insertion is judged by its added lines alone. The first line that is not trivial stops
        // both loops.
        for (int32_t i = d.DeletedStart(); all && i <= d.DeletedEnd(); ++i)
            all = trivial(bodyA(std::size_t(i)));
        for (int32_t j = d.AddedStart(); all && j <= d.AddedEnd(); ++j)
            all = trivial(bodyB(std::size_t(j)));
        ignorable.push_back(all);
    }
    return ignorable;
}

std::vector<KestDiff::Difference> keptChanges(const std::vector<KestDiff::Difference> &changes,
                                              const std::vector<bool> &ignorable)
{
    // No marks means nothing was asked to be ignored, not that every change is dropped; past here
    // ignorable needs an entry for each change.
    if (ignorable.empty())
        return changes;
    std::vector<KestDiff::Difference> kept;
    for (std::size_t i = 0; i < changes.size(); ++i) {
        if (!ignorable[i])
            kept.push_back(changes[i]);
    }
    return kept;
}

} // namespace Tandor::Cli
