/*
 * Holds the difference engine to exact records, not merely to some valid diff. Each table case
 * goes through FindDifferences twice, over the lines and over views of them, and through
 * ReferenceDiff, and all three must give the same list. The remaining tests use lines with
 * embedded zero bytes, and a Diff subclass whose hooks record when the engine reports one text as
 * finished.
 */
#include "DifferencePrinter.h"
#include "Lines.h"
#include "ReferenceDiff.h"
#include "engine/KestDiff.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>
#include <vector>

using Tandor::KestDiff::Difference;

namespace {

struct RecordCase
{
    const char *name;
    std::string a;
    std::string b;
    std::vector<Difference> expected;
};

// Where several diffs are equally short, the case pins one. For "a b" against "b a" keeping either
// line costs two edits; the expected records keep b, so a is deleted at 0 and inserted at 2, the
// end of a.
const RecordCase kCases[] = {
    {"both empty", "", "", {}},
    {"A empty", "", "x y", {{0, -1, 0, 1}}},
    {"B empty", "x y", "", {{0, 1, 0, -1}}},
    {"identical", "x y z", "x y z", {}},
    {"one for one", "x", "y", {{0, 0, 0, 0}}},
    {"two for one in the tail", "x z", "y", {{0, 1, 0, 0}}},
    {"swapped pair", "a b", "b a", {{0, 0, 0, -1}, {2, -1, 1, 1}}},
    {"A repeats", "a a", "a", {{1, 1, 1, -1}}},
    {"B repeats", "a", "a a", {{1, -1, 1, 1}}},
    {"replacement inside", "a x b", "a y b", {{1, 1, 1, 1}}},
    {"deletions at both ends", "a b c d x y z", "c d", {{0, 1, 0, -1}, {4, 6, 2, -1}}},
    {"strings4", "a b c d e", "a x y b c j e", {{1, -1, 1, 2}, {3, 3, 5, 5}}},
    {"strings1",
     "a b c e h j l m n p",
     "b c d e f j k l m r s t",
     {{0, 0, 0, -1}, {3, -1, 2, 2}, {4, 4, 4, 4}, {6, -1, 6, 6}, {8, 9, 9, 11}}},
    {"window line model without final line ending", "one two _", "one two", {{2, 2, 2, -1}}},
};

void PrintTo(const RecordCase &c, std::ostream *os)
{
    *os << c.name;
}

class Traversal : public testing::TestWithParam<RecordCase>
{
};

} // namespace

TEST_P(Traversal, Records)
{
    const RecordCase &c = GetParam();
    const auto a = lines(c.a);
    const auto b = lines(c.b);
    EXPECT_EQ(Tandor::KestDiff::FindDifferences(a, b), c.expected);
    // The views borrow the text of a and b, which must stay alive and unchanged while they are
    // used.
    const std::vector<std::string_view> va(a.begin(), a.end());
    const std::vector<std::string_view> vb(b.begin(), b.end());
    EXPECT_EQ(Tandor::KestDiff::FindDifferences(va, vb), c.expected);
    ReferenceDiff reference(a, b);
    EXPECT_EQ(reference.Calculate(), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, Traversal, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<RecordCase> &info) {
                             std::string name = info.param.name;
                             for (char &ch : name) {
                                 // GoogleTest accepts only letters, digits and underscores in
                                 // these names, so "A empty" becomes "A_empty". The cast is needed
                                 // because isalnum is undefined for negative char values.
                                 if (!std::isalnum(static_cast<unsigned char>(ch)))
                                     ch = '_';
                             }
                             return name;
                         });

TEST(FindDifferences, LinesAreComparedAsBytes)
{
    // Views over UTF-16 bytes: embedded zero bytes, and lines that differ only after a zero.
    using namespace std::string_view_literals;
    // The sv suffix keeps the zeros, since it takes the literal's full length. A comparison that
    // stopped at a zero would read the middle lines as "x" on both sides and report nothing.
    const std::vector<std::string_view> a = {"a\0b\0"sv, "x\0"sv, "\xff\xfe"sv};
    const std::vector<std::string_view> b = {"a\0b\0"sv, "x\0y"sv, "\xff\xfe"sv};
    EXPECT_EQ(Tandor::KestDiff::FindDifferences(a, b), (std::vector<Difference>{{1, 1, 1, 1}}));
}

namespace {

// Answers true to the first question about a finished text and records the calls.
class HookedDiff : public Tandor::KestDiff::Diff
{
public:
    using Tandor::KestDiff::Diff::Diff;
    // No line has the index -2, so this value left in place shows that the hook never ran.
    int finishedA = -2;
    int finishedB = -2;
    int askedA = 0;
    int askedB = 0;

protected:
    bool CallFinishedA() override { return ++askedA == 1; }
    void FinishedA(int32_t lastA) override { finishedA = lastA; }
    bool CallFinishedB() override { return ++askedB == 1; }
    void FinishedB(int32_t lastB) override { finishedB = lastB; }
};

} // namespace

TEST(FindDifferences, HooksAreConsultedOnceAndChangeNothing)
{
    const auto a = lines("a b c");
    const auto b = lines("a x y z");
    HookedDiff diff(a, b, true);
    EXPECT_EQ(diff.Calculate(), (std::vector<Difference>{{1, 2, 1, 3}}));
    EXPECT_EQ(diff.finishedA, 2);
    EXPECT_EQ(diff.askedA, 1);
    // Past the shared first line a has two lines left and b three, so a runs out first. Having
    // been answered true for a, the engine asks about neither text again.
    EXPECT_EQ(diff.askedB, 0);

    const auto c = lines("a b c d");
    const auto d = lines("a x");
    HookedDiff other(c, d, true);
    // Here b is the shorter text, so the same path runs with the sides exchanged.
    EXPECT_EQ(other.Calculate(), (std::vector<Difference>{{1, 3, 1, 1}}));
    EXPECT_EQ(other.finishedB, 1);
    EXPECT_EQ(other.askedB, 1);
}
