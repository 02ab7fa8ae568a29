/*
 * Checks how a byte string is cut into lines, each with a body and an ending, under both line
 * models and with CR stripping. A table of cases drives one parameterised test, which also joins
 * the lines again to get the input back. A separate test covers the split for a window, which
 * yields bodies alone.
 */
#include "TextLines.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace Tandor::Cli
