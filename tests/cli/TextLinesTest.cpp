#include "TextLines.h"
#include "engine/KestDiff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace Tandor::Cli {
namespace {

struct SplitCase
{
    // Becomes part of the test's name, so it must be unique in the table and hold only letters,
    // digits or underscores.
    const char *name;
    std::string bytes;
    LineModel model;
    bool stripTrailingCr;
    std::vector<std::string> bodies;
    std::vector<std::string> endings;
};

class TextLinesSplit : public testing::TestWithParam<SplitCase>
{
};

TEST_P(TextLinesSplit, BodiesAndEndings)
{
    const SplitCase &c = GetParam();
    const TextLines text = TextLines::split(c.bytes, c.model, c.stripTrailingCr);
    std::vector<std::string> bodies;
    std::vector<std::string> endings;
    std::string whole;
    for (std::size_t i = 0; i < text.size(); ++i) {
        bodies.emplace_back(text.body(i));
        endings.emplace_back(text.ending(i));
        // Joined from lines(), not from body plus ending: with stripping on, "a\r\n" has body "a"
        // and ending "\n", so the CR is in neither.
        whole += text.lines()[i];
    }
    EXPECT_EQ(bodies, c.bodies);
    EXPECT_EQ(endings, c.endings);
    EXPECT_EQ(whole, c.bytes) << "the lines must hold every byte of the file";
    // An empty ending marks an unterminated last line; the empty() check comes first because
    // back() on the empty text's list would be undefined.
    EXPECT_EQ(text.lastLineUnterminated(), !c.endings.empty() && c.endings.back().empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, TextLinesSplit,
    testing::Values(
        SplitCase{"Empty", "", LineModel::LfOnly, false, {}, {}},
        SplitCase{"Lf", "a\nb\n", LineModel::LfOnly, false, {"a", "b"}, {"\n", "\n"}},
        SplitCase{
            "CrIsPartOfLine", "a\r\nb\rc", LineModel::LfOnly, false, {"a\r", "b\rc"}, {"\n", ""}},
        SplitCase{"StripCrBeforeLfOnly",
                  "a\r\nb\r\rc\r",
                  LineModel::LfOnly,
                  true,
                  {"a", "b\r\rc\r"},
                  {"\n", ""}},
        SplitCase{"AnyEnding",
                  "a\r\nb\rc\n\nd",
                  LineModel::AnyEnding,
                  false,
                  {"a", "b", "c", "", "d"},
                  {"\r\n", "\r", "\n", "\n", ""}},
        SplitCase{"AnyEndingFinalCr", "a\r", LineModel::AnyEnding, false, {"a"}, {"\r"}},
        SplitCase{"AnyEndingLfCr",
                  "a\n\rb",
                  LineModel::AnyEnding,
                  false,
                  {"a", "", "b"},
                  {"\n", "\r", ""}}),
    [](const testing::TestParamInfo<SplitCase> &info) { return info.param.name; });

TEST(TextLinesWindow, FinalEndingStartsAnEmptyLine)
{
    using Lines = std::vector<std::string_view>;
    // An empty text is one empty line here, while split() gives no lines for it.
    EXPECT_EQ(TextLines::splitForWindow(""), Lines{""});
    EXPECT_EQ(TextLines::splitForWindow("a\rb\r\nc"), (Lines{"a", "b", "c"}));
    EXPECT_EQ(TextLines::splitForWindow("a\rb\r"), (Lines{"a", "b", ""}));
    EXPECT_EQ(TextLines::splitForWindow("a\r\n"), (Lines{"a", ""}));
}

TEST(TextLinesCount, CountsEveryByteAtAnyAlignment)
{
    std::string bytes;
    for (int k = 0; k < 5000; ++k)
        bytes += k % 7 == 0 || k % 300 < 20 ? '\n' : 'x';
    for (std::size_t from : {0, 1, 5, 16, 17}) {
        const std::string_view part = std::string_view(bytes).substr(from);
        EXPECT_EQ(countBytes(part, '\n'), std::size_t(std::count(part.begin(), part.end(), '\n')))
            << from;
    }
}

// A pair split together against each text split alone: the same lines, found in any order, and
// a comparison of the indexed lines that gives the whole texts' changes.
void expectPairAsSplit(const std::string &a, const std::string &b)
{
    const TextLines wholeA = TextLines::split(a, LineModel::LfOnly);
    const TextLines wholeB = TextLines::split(b, LineModel::LfOnly);
    const TextLines::Pair pair = TextLines::splitPair(a, b);
    ASSERT_EQ(pair.a.firstIndexed(), pair.b.firstIndexed());
    const std::size_t first = pair.a.firstIndexed();
    for (const auto &[whole, text] : {std::pair{&wholeA, &pair.a}, std::pair{&wholeB, &pair.b}}) {
        ASSERT_EQ(text->size(), whole->size());
        EXPECT_EQ(text->lastLineUnterminated(), whole->lastLineUnterminated());
        ASSERT_LE(first + text->lines().size(), whole->size());
        for (std::size_t k = 0; k < text->lines().size(); ++k)
            EXPECT_EQ(text->lines()[k], whole->lines()[first + k]);
        // Outward from the indexed lines on one side, from the ends inward on the other.
        for (std::size_t i = first; i-- > 0;)
            EXPECT_EQ(std::string(text->body(i)) + std::string(text->ending(i)), whole->lines()[i]);
        for (std::size_t i = whole->size(); i-- > first;)
            EXPECT_EQ(std::string(text->body(i)) + std::string(text->ending(i)), whole->lines()[i]);
    }
    // The lines left out are the same in both texts.
    EXPECT_EQ(wholeA.size() - pair.a.lines().size(), wholeB.size() - pair.b.lines().size());
    std::vector<KestDiff::Difference> shifted =
        KestDiff::FindDifferences(pair.a.lines(), pair.b.lines());
    for (KestDiff::Difference &d : shifted) {
        const auto at = [&](int32_t line) { return line < 0 ? line : line + int32_t(first); };
        d = KestDiff::Difference(at(d.DeletedStart()), at(d.DeletedEnd()), at(d.AddedStart()),
                                 at(d.AddedEnd()));
    }
    EXPECT_EQ(shifted, KestDiff::FindDifferences(wholeA.lines(), wholeB.lines()));
}

TEST(TextLinesPair, IndexesOnlyWhereTheTextsPart)
{
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"", ""},
        {"", "a\n"},
        {"a\nb\n", "a\nb\n"},
        {"a\nb", "a\nb\n"},      // a last line without its LF differs from one with it
        {"x\ny", "x\nyz\n"},     // the texts part inside a line
        {"x\n", "x\nx\n"},       // the common end may not reach into the common start
        {"a\nx\n", "a\nx\nx\n"}, // ... nor the other way round
        {"a\nb\nc\n", "a\nB\nc\n"},
        {"ab\nc\n", "b\nc\n"},      // a common end that starts inside a line of one text
        {"\n\n\n\n", "\n\n\n\n\n"}, // empty lines, one more
        {"a\nq\n", "aq\n"},
    };
    for (const auto &[a, b] : cases) {
        SCOPED_TRACE(testing::Message() << '"' << a << "\" against \"" << b << '"');
        expectPairAsSplit(a, b);
        expectPairAsSplit(b, a);
    }
    const TextLines::Pair pair = TextLines::splitPair("a\nb\nc\nd\n", "a\nb\nX\nd\n");
    EXPECT_EQ(pair.a.firstIndexed(), 2u);
    EXPECT_EQ(pair.a.lines(), std::vector<std::string_view>{"c\n"});
}

TEST(TextLinesPair, RandomTextsOfFewLines)
{
    // Texts from a tiny alphabet of pieces, and a copy with a few pieces changed, so that the
    // pairs share long starts and ends that part at every kind of place.
    const std::vector<std::string> pieces = {"a\n", "b\n", "\n", "a", "ab\n", "b"};
    std::mt19937 random(37);
    for (int round = 0; round < 3000; ++round) {
        std::string a;
        const int length = int(random() % 14);
        std::vector<int> chosen;
        for (int k = 0; k < length; ++k)
            chosen.push_back(int(random() % pieces.size()));
        std::string b;
        for (int k = 0; k < length; ++k) {
            a += pieces[chosen[k]];
            const auto roll = random() % 10;
            if (roll == 0)
                continue;
            b += roll == 1 ? pieces[random() % pieces.size()] : pieces[chosen[k]];
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        expectPairAsSplit(a, b);
        if (HasFailure())
            return;
    }
}

} // namespace
} // namespace Tandor::Cli
