// The changed runs of a line pair: where they fall, and the bounds on the work.
#include "compare_window/ChangedChars.h"

#include <gtest/gtest.h>

#include <string>

using Tandor::ChangedChars;
using Tandor::CharSpan;
using Tandor::findChangedChars;
namespace KestDiff = Tandor::KestDiff;

namespace {

struct Case
{
    const char *name;
    std::u16string a;
    std::u16string b;
    ChangedChars expected;
};

class ChangedCharsCases : public testing::TestWithParam<Case>
{
};

TEST_P(ChangedCharsCases, MarkTheUnitsThatDiffer)
{
    const Case &c = GetParam();
    EXPECT_EQ(findChangedChars(c.a, c.b), c.expected);
}

const Case cases[] = {
    {"SameLines", u"same text", u"same text", {}},
    {"OneCharacterInTheMiddle", u"int count = 10;", u"int count = 12;", {{{13, 1}}, {{13, 1}}}},
    {"TextInsertedAtTheStart", u"return value", u"    return value", {{}, {{0, 4}}}},
    {"TextDeletedAtTheEnd", u"call(a, b)  # old", u"call(a, b)", {{{10, 7}}, {}}},
    {"ACharacterOfCjkText", u"日本語のテキスト", u"日本人のテキスト", {{{2, 1}}, {{2, 1}}}},
    {"CjkTextInsertedInTheMiddle", u"東京都", u"東京の都", {{}, {{2, 1}}}},
    // Two separate edits stay two runs when a long enough equal stretch lies between them.
    {"TwoEditsApart", u"alpha beta gamma", u"alpha BETA gamma!", {{{6, 4}}, {{6, 4}, {16, 1}}}},
    // "abc" against "xbz": the lone equal "b" joins the changes around it.
    {"ShortEqualStretchJoined", u"(abc)", u"(xbz)", {{{1, 3}}, {{1, 3}}}},
    {"EmptyAgainstText", u"", u"new line", {{}, {{0, 8}}}},
    // U+1D7D8 and U+1D7D9 share their first surrogate: the run takes the whole character.
    {"SurrogatePairKeptWhole", u"x\U0001D7D8y", u"x\U0001D7D9y", {{{1, 2}}, {{1, 2}}}},
};

INSTANTIATE_TEST_SUITE_P(Lines, ChangedCharsCases, testing::ValuesIn(cases),
                         [](const testing::TestParamInfo<Case> &info) { return info.param.name; });

// Long lines are searched like short ones: a number changed in a line of 14,000 and of 300,000
// units is marked alone, on the user-interface thread's allowance (the common start and end are
// stripped in one pass).
TEST(ChangedCharsBounds, AChangeInAVeryLongLineIsMarkedAlone)
{
    for (const size_t length : {size_t(14'000), size_t(300'000)}) {
        std::u16string a;
        for (size_t i = 0; a.size() < length; ++i)
            a += u"value_" + std::u16string(1, char16_t(u'a' + i % 26)) + u" = 1234; ";
        std::u16string b = a;
        const size_t at = length / 2;
        const size_t digit = a.find(u"1234", at) + 2;
        b[digit] = u'9';
        const ChangedChars changed = findChangedChars(a, b);
        EXPECT_TRUE(changed.complete) << length;
        EXPECT_EQ(changed.a, (std::vector<CharSpan>{{int(digit), 1}})) << length;
        EXPECT_EQ(changed.b, (std::vector<CharSpan>{{int(digit), 1}})) << length;
    }
}

// Lines too unlike for the work allowed give no runs at all, never a run over the whole middle as
// if every unit differed; with the worker's allowance the same pair is searched to the end.
TEST(ChangedCharsBounds, OutOfWorkGivesNoRuns)
{
    std::u16string a = u"<";
    std::u16string b = u"<";
    for (int i = 0; i < 1500; ++i) {
        a += char16_t(u'a' + i % 7);
        b += char16_t(u'A' + i % 5 + (i % 11 == 0 ? 32 : 0));
    }
    a += u">";
    b += u">";
    const ChangedChars outOfWork = findChangedChars(a, b, {}, 10'000);
    EXPECT_FALSE(outOfWork.complete);
    EXPECT_TRUE(outOfWork.a.empty());
    EXPECT_TRUE(outOfWork.b.empty());

    const ChangedChars searched = findChangedChars(a, b, {}, Tandor::changedCharsFullWork);
    EXPECT_TRUE(searched.complete);
    EXPECT_FALSE(searched.a.empty());
    EXPECT_NE(searched.a, (std::vector<CharSpan>{{1, 1500}}));
}

// The runs are an edit script: what A keeps, in order, is what B keeps.
TEST(ChangedCharsBounds, UnmarkedUnitsAreCommonToBoth)
{
    const std::u16string a = u"def parse(self, text, *, strict=False):";
    const std::u16string b = u"def parse_all(self, texts, strict=True, /):";
    const ChangedChars changed = findChangedChars(a, b);
    auto kept = [](const std::u16string &line, const std::vector<CharSpan> &spans) {
        std::u16string rest;
        size_t at = 0;
        for (const CharSpan &s : spans) {
            rest += line.substr(at, size_t(s.start) - at);
            at = size_t(s.start + s.length);
        }
        return rest + line.substr(at);
    };
    EXPECT_EQ(kept(a, changed.a), kept(b, changed.b));
    EXPECT_FALSE(changed.a.empty());
    EXPECT_FALSE(changed.b.empty());

    // The same of random pairs over two- and three-letter alphabets, where the search splits
    // the most, and of any lengths up to 60 units.
    uint32_t seed = 7;
    auto next = [&seed](uint32_t bound) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % bound;
    };
    for (int round = 0; round < 2000; ++round) {
        const uint32_t letters = 2 + next(2);
        std::u16string x(next(61), u'a');
        std::u16string y(next(61), u'a');
        for (char16_t &c : x)
            c = char16_t(u'a' + next(letters));
        for (char16_t &c : y)
            c = char16_t(u'a' + next(letters));
        const ChangedChars runs = findChangedChars(x, y);
        ASSERT_TRUE(runs.complete);
        ASSERT_EQ(kept(x, runs.a), kept(y, runs.b)) << round;
    }
}

// Under the ignore rules the runs are those of the lines' keys, mapped back to the lines: what a
// rule ignores is not marked, and a pair equal under the rule has no runs. No rule: the plain runs.
TEST(ChangedCharsRules, RunsOfTheKeys)
{
    struct Case
    {
        const char *name;
        KestDiff::LineRules rules;
        std::u16string a;
        std::u16string b;
        std::vector<CharSpan> runsA;
        std::vector<CharSpan> runsB;
    };
    const KestDiff::LineRules all{false, false, true};
    const KestDiff::LineRules change{false, true, false};
    const KestDiff::LineRules caseless{true, false, false};
    const Case cases[] = {
        {"-w", all, u"a = b;", u"a=c;", {{4, 1}}, {{2, 1}}},
        {"-w, equal", all, u"f( x )", u"f(x)", {}, {}},
        {"-w, a run around ignored space", all, u"x + yy", u"x+zz", {{4, 2}}, {{2, 2}}},
        {"-b, a space that went joins the change",
         change,
         u"a  b = c;",
         u"a b=d;",
         {{4, 4}},
         {{3, 2}}},
        {"-b, trailing space", change, u"ab  ", u"ab", {}, {}},
        {"-i", caseless, u"Value = A;", u"VALUE = b;", {{8, 1}}, {{8, 1}}},
        {"-i, a surrogate pair kept whole",
         caseless,
         u"X\U0001F600",
         u"x\U0001F601",
         {{1, 2}},
         {{1, 2}}},
    };
    for (const Case &c : cases) {
        const ChangedChars changed = findChangedChars(c.a, c.b, c.rules);
        EXPECT_EQ(changed.a, c.runsA) << c.name;
        EXPECT_EQ(changed.b, c.runsB) << c.name;
    }
    EXPECT_EQ(findChangedChars(u"int x = 10;", u"int x = 12;", {}),
              findChangedChars(u"int x = 10;", u"int x = 12;"));
}

} // namespace
