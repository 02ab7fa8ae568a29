#include "engine/LineCompare.h"
#include "DifferencePrinter.h"
#include "engine/KestDiff.h"
#include "engine/LineKeys.h"
#include "engine/LineTable.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace Tandor::KestDiff {
namespace {

using namespace std::string_literals;

// Every rule set that changes keys: each alone and two or three at once.
const LineRules kRuleSets[] = {
    {true, false, false}, {false, true, false}, {false, false, true}, {true, true, false},
    {true, false, true},  {false, true, true},  {true, true, true},
};

std::string ruleName(const LineRules &rules)
{
    std::string name;
    if (rules.ignoreCase)
        name += "-i ";
    if (rules.ignoreSpaceChange)
        name += "-b ";
    if (rules.ignoreAllSpace)
        name += "-w ";
    return name;
}

// The bytes of UTF-16 text as the window's lines hold them.
std::string bytesOf(const std::u16string &text)
{
    return {reinterpret_cast<const char *>(text.data()), text.size() * sizeof(char16_t)};
}

// A line in the form the engine reads for the code unit: the bytes themselves, or the bytes of
// the UTF-16 text.
std::string inUnits(const std::u16string &line, CodeUnit unit)
{
    if (unit == CodeUnit::Utf16)
        return bytesOf(line);
    std::string bytes;
    for (const char16_t u : line)
        bytes.push_back(static_cast<char>(u));
    return bytes;
}

// Lines that are equal, or not, under some rule: white space of every kind, runs, leading and
// trailing space, case, the letters' neighbours in ASCII, and bytes above ASCII, which no rule
// touches (0xC4 and 0xE4 differ as 'D' and 'd' do).
const std::u16string kByteLines[] = {
    u"",
    u" ",
    u"\t",
    u"  \t ",
    u"\r",
    u"ab",
    u"a b",
    u"a  b",
    u"a\tb",
    u" ab",
    u"ab ",
    u"\tab\t",
    u" a b ",
    u"AB",
    u"A b",
    u"a\vB",
    u"a\fb\n",
    u"ab\r",
    u"a b c",
    u"abc",
    u"[",
    u"{",
    u"@",
    u"`",
    u"Z",
    u"z",
    u"a\xa0b",
    u"a\xa0"
    u"B",
    u"\xc4",
    u"\xe4",
    u"\xc4 ",
    u"x0",
    u"x0 ",
    u"  x 0  ",
    u"X0",
    u"aaaaaaaabbbbbbbb",
    u"aaaaaaaa bbbbbbbb",
    u"AAAAAAAAbbbbbbbbc",
    u"aaaaaaaabbbbbbbbC",
    u"a\0b"s,
    u"a\0\0b"s,
    u"\0ab"s,
};

// UTF-16 units whose bytes look like ASCII letters or white space, and which no rule touches.
const std::u16string kUnitLines[] = {
    u"\u4142",
    u"\u6162",
    u"\u2041",
    u"\u2061",
    u"\u4100",
    u"\u6100",
    u"\u0a20",
    u"\u0a09",
    u"a\u2003b",
    u"ab",
    u"a\u0a20b",
    u"\u0141",
    u"\u0161",
    u"\u4142\u4142\u4142\u4142x",
    u"\u6162\u6162\u6162\u6162x",
};

std::vector<std::u16string> linesFor(CodeUnit unit)
{
    std::vector<std::u16string> lines(std::begin(kByteLines), std::end(kByteLines));
    if (unit == CodeUnit::Utf16)
        lines.insert(lines.end(), std::begin(kUnitLines), std::end(kUnitLines));
    return lines;
}

// For every pair of lines and every rule set, in both code units: the comparison finds two lines
// the same exactly when their keys are equal, and then hashes them alike.
TEST(LineCompare, SameExactlyWhenTheKeysAreEqual)
{
    for (const CodeUnit unit : {CodeUnit::Byte, CodeUnit::Utf16}) {
        const std::vector<std::u16string> lines = linesFor(unit);
        for (const LineRules &rules : kRuleSets) {
            withLineCompare(rules, unit, [&]<typename Compare>(Compare) {
                for (const std::u16string &x : lines) {
                    const std::string bx = inUnits(x, unit);
                    const std::string kx = normalisedLine(bx, unit, rules);
                    for (const std::u16string &y : lines) {
                        const std::string by = inUnits(y, unit);
                        const bool equal = kx == normalisedLine(by, unit, rules);
                        SCOPED_TRACE(ruleName(rules) + (unit == CodeUnit::Utf16 ? "utf16 " : "") +
                                     "'" + bx + "' '" + by + "'");
                        EXPECT_EQ(Compare::same(bx, by), equal);
                        if (equal) {
                            EXPECT_EQ(Compare::hash(bx), Compare::hash(by));
                        }
                    }
                }
            });
        }
    }
}

// Random lines and the same lines spaced and cased anew: each run of white space made another
// non-empty run, and letters changed in case, so the keys under -b -i (and under -w -i) stay
// equal; long lines, so that the words the hash reads meet runs at every offset.
TEST(LineCompare, RespacedLinesHashAlike)
{
    std::mt19937 rng(11);
    const char16_t blanks[] = {u' ', u'\t', u'\r', u'\v', u'\f'};
    const auto run = [&] {
        std::u16string r(1 + rng() % 3, u' ');
        for (char16_t &c : r)
            c = blanks[rng() % std::size(blanks)];
        return r;
    };
    for (int round = 0; round < 2000; ++round) {
        std::u16string line;
        std::u16string respaced;
        for (unsigned n = rng() % 12; n > 0; --n) {
            if (rng() % 2) {
                line += run();
                respaced += run();
            }
            for (unsigned k = rng() % 6; k > 0; --k) {
                const char16_t letter = rng() % 8 == 0 ? u'\u0141' : char16_t(u'a' + rng() % 3);
                line += letter;
                respaced += rng() % 2 && letter < 0x80 ? char16_t(letter - 0x20) : letter;
            }
        }
        for (const CodeUnit unit : {CodeUnit::Byte, CodeUnit::Utf16}) {
            const std::string x = inUnits(line, unit);
            const std::string y = inUnits(respaced, unit);
            for (const LineRules &rules :
                 {LineRules{true, true, false}, LineRules{true, false, true}}) {
                withLineCompare(rules, unit, [&]<typename Compare>(Compare) {
                    SCOPED_TRACE(ruleName(rules) + "'" + x + "' '" + y + "'");
                    EXPECT_TRUE(Compare::same(x, y));
                    EXPECT_EQ(Compare::hash(x), Compare::hash(y));
                });
            }
        }
    }
}

// A table whose lines all hash alike still gives lines their own ids: a hash hit is confirmed.
struct CollidingLines : SpaceRuleLines<char, SpaceRule::All, true>
{
    static uint64_t hash(std::string_view) { return 42; }
};

TEST(LineCompare, HashHitsAreConfirmed)
{
    LineTable<CollidingLines> table(4);
    EXPECT_EQ(table.intern("a b"), 0);
    EXPECT_EQ(table.intern("A c"), 1);
    EXPECT_EQ(table.intern("ab"), 0);
    EXPECT_EQ(table.intern(" a\tB "), 0);
    EXPECT_EQ(table.intern("AC"), 1);
    EXPECT_EQ(table.find("abc"), -1);
}

using Text = std::vector<std::string>;

std::vector<std::string_view> viewsOf(const Text &text)
{
    return {text.begin(), text.end()};
}

// The records found comparing the lines under the rules, and comparing their keys.
void expectSameAsKeys(const Text &a, const Text &b, const LineRules &rules, CodeUnit unit)
{
    const auto viewsA = viewsOf(a);
    const auto viewsB = viewsOf(b);
    const LineKeys keysA(
        a.size(), [&](std::size_t i) { return viewsA[i]; }, unit, rules);
    const LineKeys keysB(
        b.size(), [&](std::size_t i) { return viewsB[i]; }, unit, rules);
    EXPECT_EQ(FindDifferences(viewsA, viewsB, rules, unit),
              FindDifferences(keysA.keys(), keysB.keys()))
        << ruleName(rules) << (unit == CodeUnit::Utf16 ? "utf16" : "bytes");
}

Text inUnits(const std::vector<std::u16string> &text, CodeUnit unit)
{
    Text result;
    for (const std::u16string &line : text)
        result.push_back(inUnits(line, unit));
    return result;
}

// Texts whose lines match only under some rule, at the start and the end (which the engine
// strips before it looks at the middle) and in between.
TEST(LineCompare, RecordsAsTheKeysGive)
{
    struct Case
    {
        std::vector<std::u16string> a;
        std::vector<std::u16string> b;
    };
    const Case cases[] = {
        {{u"A b", u"x", u"c  d"}, {u"a b", u"y", u"c d "}},
        {{u" if x:", u"\tpass", u"", u"end"}, {u"if  x:", u"  pass", u" ", u"END", u"more"}},
        {{u"a", u"b", u"c"}, {u"a ", u"B", u"c", u"a", u"b", u"c"}},
        {{u"", u"", u"x"}, {u"\t", u"x", u""}},
        {{u"\u4142", u"AB"}, {u"\u6162", u"ab"}},
        {{}, {u" "}},
    };
    for (const Case &c : cases) {
        for (const CodeUnit unit : {CodeUnit::Byte, CodeUnit::Utf16}) {
            for (const LineRules &rules : kRuleSets)
                expectSameAsKeys(inUnits(c.a, unit), inUnits(c.b, unit), rules, unit);
        }
    }
}

// Generated texts from a few words, spaced and cased at random, so that many lines are equal
// only under a rule; B is A edited.
TEST(LineCompare, RandomTextsAsTheKeysGive)
{
    std::mt19937 rng(7);
    const char16_t *words[] = {u"a",      u"B",      u"cd", u"Cd",
                               u"\u00e9", u"\u4142", u"x0", u"LongerWord"};
    const char16_t *spaces[] = {u"", u" ", u"  ", u"\t", u" \t", u"\r"};
    const auto pick = [&](auto &list) { return list[rng() % std::size(list)]; };
    const auto line = [&] {
        std::u16string text = pick(spaces);
        for (unsigned n = rng() % 6; n > 0; --n) {
            text += pick(words);
            text += pick(spaces);
        }
        return text;
    };
    for (int round = 0; round < 200; ++round) {
        std::vector<std::u16string> a(rng() % 60);
        for (std::u16string &l : a)
            l = line();
        std::vector<std::u16string> b;
        for (const std::u16string &l : a) {
            const unsigned edit = rng() % 10;
            if (edit == 0)
                continue;
            if (edit == 1)
                b.push_back(line());
            b.push_back(edit == 2 ? line() : l);
        }
        for (const CodeUnit unit : {CodeUnit::Byte, CodeUnit::Utf16}) {
            for (const LineRules &rules : kRuleSets)
                expectSameAsKeys(inUnits(a, unit), inUnits(b, unit), rules, unit);
        }
    }
}

} // namespace
} // namespace Tandor::KestDiff
