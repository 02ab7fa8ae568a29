/*
 * Holds the engine's matcher and the reference matcher to the same hand-written match arrays. An
 * array is indexed by A line and gives the B line paired with it, or N for none; it ends at the
 * last matched A line, so unmatched lines after that have no entry. flatten() puts the reference's
 * optional values into the engine's form, so that one expected array serves both. Matching without
 * case sense is checked on the engine alone.
 */
#include "DifferencePrinter.h"
#include "Lines.h"
#include "ReferenceDiff.h"
#include "engine/Diff.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

constexpr int N = Tandor::KestDiff::Diff::kNone;

struct MatchCase
{
    const char *name;
    std::string a;
    std::string b;
    std::vector<int32_t> matches;
};

std::vector<int32_t> flatten(const std::vector<ReferenceDiff::Value> &values)
{
    std::vector<int32_t> result;
    for (const auto &v : values)
        result.push_back(v.value_or(N));
    return result;
}

const MatchCase kCases[] = {
    {"both empty", "", "", {}},
    {"identical", "p q r s", "p q r s", {0, 1, 2, 3}},
    {"swapped pair keeps the later A line", "a b", "b a", {N, 0}},
    {"A repeats", "a a", "a", {0}},
    {"B repeats", "a", "a a", {0}},
    {"strings1", "a b c e h j l m n p", "b c d e f j k l m r s t", {N, 0, 1, 3, N, 5, 7, 8}},
    {"strings4", "a b c d e", "a x y b c j e", {0, 3, 4, N, 6}},
    {"strings2", "a b c d", "c d", {N, N, 0, 1}},
    {"long array",
     "a b c d e f g h i j k l",
     "a b p q r s t c d e f g h i j u l",
     {0, 1, 7, 8, 9, 10, 11, 12, 13, 14, N, 16}},
    {"repeated",
     "a a a a b b b a a a a b b b a a a a b b b a a a a b b b",
     "a a a a b b b a b b b a a a a",
     {0, 1, 2, 3, 4, 5, 6, 7, N, N, N, 8, 9, 10, 11, 12, 13, 14}},
    {"blanks pair like any text",
     "same same same _ same del _ del",
     "ins _ same same same _ same",
     {2, 3, 4, 5, 6}},
    {"nothing in common", "a b", "c d", {}},
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the case.
void PrintTo(const MatchCase &c, std::ostream *os)
{
    *os << c.name;
}

class Matcher : public testing::TestWithParam<MatchCase>
{
};

} // namespace

TEST_P(Matcher, MatchesArray)
{
    const MatchCase &c = GetParam();
    const auto a = lines(c.a);
    const auto b = lines(c.b);
    Tandor::KestDiff::Diff diff(a, b, true);
    EXPECT_EQ(diff.getLongestCommonSubsequences(), c.matches);
    ReferenceDiff reference(a, b);
    EXPECT_EQ(flatten(reference.getLongestCommonSubsequences()), c.matches);
}

INSTANTIATE_TEST_SUITE_P(Cases, Matcher, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<MatchCase> &info) {
                             std::string name = info.param.name;
                             for (char &ch : name) {
                                 // GoogleTest accepts only letters, digits and underscores here,
                                 // and the case names contain spaces.
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return name;
                         });

TEST(MatcherCaseSense, WithoutCaseSenseLinesDifferingInCaseMatch)
{
    const auto a = lines("x Foo BAR y");
    const auto b = lines("z foo bar w");
    Tandor::KestDiff::Diff diff(a, b, false);
    EXPECT_EQ(diff.getLongestCommonSubsequences(), (std::vector<int32_t>{N, 1, 2}));
    // With case sense no pair is left, and the array is then empty, not filled with N.
    Tandor::KestDiff::Diff exact(a, b, true);
    EXPECT_TRUE(exact.getLongestCommonSubsequences().empty());
}
