/*
 * Turns two lists of lines into an ordered list of differences by building a Diff for the pair and
 * calling its Calculate. The overloads taking a RunControl go through one template that turns a
 * stopped run into an empty optional, while the others return the list directly. The runDiff pair
 * checks such a result against an expected list and throws on a mismatch.
 */
#include "engine/KestDiff.h"

namespace Tandor::KestDiff {

std::vector<Difference> FindDifferences(const std::vector<std::string> &a,
                                        const std::vector<std::string> &b)
{
    Diff diff(a, b, true);
    return diff.Calculate();
}

std::vector<Difference> FindDifferences(const std::vector<std::string_view> &a,
                                        const std::vector<std::string_view> &b)
{
    Diff diff(a, b, true);
    return diff.Calculate();
}

std::vector<Difference> FindDifferences(const std::vector<std::string_view> &a,
                                        const std::vector<std::string_view> &b,
                                        const LineRules &rules, CodeUnit unit)
{
    Diff diff(a, b, rules, unit);
    return diff.Calculate();
}

namespace {

// The pack lands between the texts and the control's address, so one body serves both the `true`
// form and the rules-and-unit form.
template<typename Line, typename... Rules>
std::optional<std::vector<Difference>> stoppable(const std::vector<Line> &a,
                                                 const std::vector<Line> &b, RunControl &control,
                                                 const Rules &...rules)
{
    // Construction sits inside the try too, so a stop raised there ends the same way as one in
    // Calculate; other exceptions pass through to the caller.
    try {
        Diff diff(a, b, rules..., &control);
        return diff.Calculate();
    } catch (const RunStopped &) {
        // Not an empty list, which would say the texts are equal.
        return std::nullopt;
    }
}

} // namespace

std::optional<std::vector<Difference>> FindDifferences(const std::vector<std::string> &a,
                                                       const std::vector<std::string> &b,
                                                       RunControl &control)
{
    return stoppable(a, b, control, true);
}

std::optional<std::vector<Difference>> FindDifferences(const std::vector<std::string_view> &a,
                                                       const std::vector<std::string_view> &b,
                                                       RunControl &control)
{
    return stoppable(a, b, control, true);
}

std::optional<std::vector<Difference>> FindDifferences(const std::vector<std::string_view> &a,
                                                       const std::vector<std::string_view> &b,
                                                       const LineRules &rules, CodeUnit unit,
                                                       RunControl &control)
{
    return stoppable(a, b, control, rules, unit);
}

void runDiff(const std::vector<std::string> &a, const std::vector<std::string> &b,
             const std::vector<Difference> &expected)
{
    Diff diff(a, b, true);
    runDiff(diff, expected);
}

void runDiff(Diff &diff, const std::vector<Difference> &expected)
{
    const std::vector<Difference> actual = diff.Calculate();
    // Comparing sizes first keeps actual[i] in range below and catches surplus records: 3 found
    // against 2 expected throws even if the first 2 agree.
    if (actual.size() != expected.size())
        throw RunError();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (!actual[i].Equals(expected[i]))
            throw RunError();
    }
}

} // namespace Tandor::KestDiff
