#include "LineKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace Tandor::Cli {
namespace {

constexpr KeyRules kCase{true, false, false};
constexpr KeyRules kSpaceChange{false, true, false};
constexpr KeyRules kAllSpace{false, false, true};

TEST(LineKeys, NormalisedLines)
{
    struct Case
    {
        std::string line;
        KeyRules rules;
        std::string key;
    };
    const Case cases[] = {
        {"Hello World", {}, "Hello World"},
        {"Hello WORLD", kCase, "hello world"},
        {"\xc3\x84 A", kCase, "\xc3\x84 a"},  // bytes above ASCII are left alone
        {"  a \t b  ", kSpaceChange, " a b"}, // a leading run stays one space, the end goes
        {"a\r", kSpaceChange, "a"},           // CR is white space
        {"\t\v\f ", kSpaceChange, ""},
        {"  a \t b  ", kAllSpace, "ab"},
        {" A\tB ", {true, false, true}, "ab"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(normalisedLine(c.line, c.rules), c.key) << '"' << c.line << '"';
}

TEST(LineKeys, BlankLines)
{
    EXPECT_TRUE(isBlankLine("", {}));
    EXPECT_FALSE(isBlankLine(" ", {}));
    EXPECT_FALSE(isBlankLine("\r", {}));
    EXPECT_TRUE(isBlankLine(" \t\r", kSpaceChange));
    EXPECT_TRUE(isBlankLine(" \t\r", kAllSpace));
    EXPECT_FALSE(isBlankLine(" x", kAllSpace));
}

// A last line without an ending must not match the same text with one, or patch would be
// told nothing about the missing ending; ignoring white space makes them match, as in diff.
TEST(LineKeys, UnterminatedLastLine)
{
    for (const LineModel model : {LineModel::LfOnly, LineModel::AnyEnding}) {
        const TextLines openText = TextLines::split("a\nb", model);
        const TextLines closedText = TextLines::split("a\nb\n", model);
        for (const KeyRules &rules : {KeyRules{}, kCase}) {
            const LineKeys openKeys(openText, rules);
            const LineKeys closedKeys(closedText, rules);
            EXPECT_EQ(openKeys.keys()[0], closedKeys.keys()[0]);
            EXPECT_NE(openKeys.keys()[1], closedKeys.keys()[1]);
        }
        const LineKeys openKeys(openText, kSpaceChange);
        const LineKeys closedKeys(closedText, kSpaceChange);
        EXPECT_EQ(openKeys.keys()[1], closedKeys.keys()[1]);
    }
}

TEST(LineKeys, LineEndingsUnderEachModel)
{
    const TextLines crlf = TextLines::split("a\r\n", LineModel::LfOnly);
    const TextLines lf = TextLines::split("a\n", LineModel::LfOnly);
    EXPECT_NE(LineKeys(crlf, {}).keys()[0], LineKeys(lf, {}).keys()[0]);
    const TextLines stripped = TextLines::split("a\r\n", LineModel::LfOnly, true);
    EXPECT_EQ(LineKeys(stripped, {}).keys()[0], "a");
    const TextLines anyCrlf = TextLines::split("a\r\n", LineModel::AnyEnding);
    const TextLines anyCr = TextLines::split("a\r", LineModel::AnyEnding);
    EXPECT_EQ(LineKeys(anyCrlf, {}).keys()[0], LineKeys(anyCr, {}).keys()[0]);
}

} // namespace
} // namespace Tandor::Cli
