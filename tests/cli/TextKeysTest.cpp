#include "TextKeys.h"

#include <gtest/gtest.h>

#include <string>

namespace Tandor::Cli {
namespace {

constexpr KestDiff::LineRules kCase{true, false, false};
constexpr KestDiff::LineRules kSpaceChange{false, true, false};

// A last line without an ending must not match the same text with one, or patch would be
// told nothing about the missing ending; ignoring white space makes them match, as in diff.
TEST(TextKeys, UnterminatedLastLine)
{
    for (const LineModel model : {LineModel::LfOnly, LineModel::AnyEnding}) {
        const TextLines openText = TextLines::split("a\nb", model);
        const TextLines closedText = TextLines::split("a\nb\n", model);
        for (const KestDiff::LineRules &rules : {KestDiff::LineRules{}, kCase}) {
            const TextKeys openKeys(openText, rules);
            const TextKeys closedKeys(closedText, rules);
            EXPECT_EQ(openKeys.keys()[0], closedKeys.keys()[0]);
            EXPECT_NE(openKeys.keys()[1], closedKeys.keys()[1]);
        }
        const TextKeys openKeys(openText, kSpaceChange);
        const TextKeys closedKeys(closedText, kSpaceChange);
        EXPECT_EQ(openKeys.keys()[1], closedKeys.keys()[1]);
    }
}

TEST(TextKeys, LineEndingsUnderEachModel)
{
    const TextLines crlf = TextLines::split("a\r\n", LineModel::LfOnly);
    const TextLines lf = TextLines::split("a\n", LineModel::LfOnly);
    EXPECT_NE(TextKeys(crlf, {}).keys()[0], TextKeys(lf, {}).keys()[0]);
    const TextLines stripped = TextLines::split("a\r\n", LineModel::LfOnly, true);
    EXPECT_EQ(TextKeys(stripped, {}).keys()[0], "a");
    const TextLines anyCrlf = TextLines::split("a\r\n", LineModel::AnyEnding);
    const TextLines anyCr = TextLines::split("a\r", LineModel::AnyEnding);
    EXPECT_EQ(TextKeys(anyCrlf, {}).keys()[0], TextKeys(anyCr, {}).keys()[0]);
}

} // namespace
} // namespace Tandor::Cli
