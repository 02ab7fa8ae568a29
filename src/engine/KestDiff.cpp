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

void runDiff(const std::vector<std::string> &a, const std::vector<std::string> &b,
             const std::vector<Difference> &expected)
{
    Diff diff(a, b, true);
    runDiff(diff, expected);
}

void runDiff(Diff &diff, const std::vector<Difference> &expected)
{
    const std::vector<Difference> actual = diff.Calculate();
    if (actual.size() != expected.size())
        throw RunError();
    for (std::size_t i = 0; i < expected.size(); ++i) {
        if (!actual[i].Equals(expected[i]))
            throw RunError();
    }
}

} // namespace Tandor::KestDiff
