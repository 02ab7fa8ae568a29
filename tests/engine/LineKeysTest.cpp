#include "engine/LineKeys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace Tandor::KestDiff {
namespace {

constexpr LineRules kCase{true, false, false};
constexpr LineRules kSpaceChange{false, true, false};
constexpr LineRules kAllSpace{false, false, true};

// The bytes of a UTF-16 string as the window's lines hold them.
std::string_view bytesOf(const std::u16string &text)
{
    return {reinterpret_cast<const char *>(text.data()), text.size() * sizeof(char16_t)};
}

std::u16string unitsOf(const std::string &bytes)
{
    std::u16string text(bytes.size() / 2, u'\0');
    std::memcpy(text.data(), bytes.data(), text.size() * 2);
    return text;
}

// Each line, as bytes and as UTF-16 units, gets the same key under the same rules.
TEST(LineKeys, NormalisedLines)
{
    struct Case
    {
        std::u16string line;
        LineRules rules;
        std::u16string key;
    };
    const Case cases[] = {
        {u"Hello World", {}, u"Hello World"},
        {u"Hello WORLD", kCase, u"hello world"},
        {u"  a \t b  ", kSpaceChange, u" a b"}, // a leading run stays one space, the end goes
        {u"a\r", kSpaceChange, u"a"},           // CR is white space
        {u"\t\v\f ", kSpaceChange, u""},
        {u"  a \t b  ", kAllSpace, u"ab"},
        {u" A\tB ", {true, false, true}, u"ab"},
        {u"a\u00a0b", kAllSpace, u"a\u00a0b"}, // white space is ASCII only, as in the C locale
        {u"\u00c4\u0410", kCase, u"\u00c4\u0410"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(unitsOf(normalisedLine(bytesOf(c.line), CodeUnit::Utf16, c.rules)), c.key);
        bool ascii = true;
        for (const char16_t u : c.line)
            ascii = ascii && u < 0x80;
        if (!ascii)
            continue;
        const std::string bytes(c.line.begin(), c.line.end());
        EXPECT_EQ(normalisedLine(bytes, CodeUnit::Byte, c.rules),
                  std::string(c.key.begin(), c.key.end()));
    }
    // Bytes above ASCII are left alone, and are no white space.
    EXPECT_EQ(normalisedLine("\xc3\x84 A\xa0", CodeUnit::Byte, {true, false, true}), "\xc3\x84"
                                                                                     "a\xa0");
}

TEST(LineKeys, BlankLines)
{
    for (const CodeUnit unit : {CodeUnit::Byte, CodeUnit::Utf16}) {
        const auto blank = [unit](const std::u16string &line, const LineRules &rules) {
            const std::string bytes(line.begin(), line.end());
            return isBlankLine(unit == CodeUnit::Byte ? std::string_view(bytes) : bytesOf(line),
                               unit, rules);
        };
        EXPECT_TRUE(blank(u"", {}));
        EXPECT_FALSE(blank(u" ", {}));
        EXPECT_TRUE(blank(u" \t\r", kSpaceChange));
        EXPECT_TRUE(blank(u" \t\r", kAllSpace));
        EXPECT_FALSE(blank(u" x", kAllSpace));
    }
}

// Where each unit of a key comes from: the one space of -b stands for its whole run.
TEST(LineKeys, KeySources)
{
    const std::u16string line = u"a  B\tc ";
    std::string key;
    std::vector<KeySource> sources;
    appendKey(key, bytesOf(line), CodeUnit::Utf16, {true, true, false}, &sources);
    EXPECT_EQ(unitsOf(key), u"a b c");
    const std::vector<std::pair<std::size_t, std::size_t>> expected{
        {0, 1}, {1, 3}, {3, 4}, {4, 5}, {5, 6}};
    ASSERT_EQ(sources.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(sources[i].start, expected[i].first) << i;
        EXPECT_EQ(sources[i].end, expected[i].second) << i;
    }
}

// Without a rule that changes keys, the keys are the lines themselves, not copies.
TEST(LineKeys, KeysOfLines)
{
    const std::vector<std::string_view> lines{"A b", "a  B", ""};
    const auto body = [&](std::size_t i) { return lines[i]; };
    const LineKeys plain(lines.size(), body, CodeUnit::Byte, {});
    EXPECT_EQ(plain.keys()[0].data(), lines[0].data());
    const LineKeys marked(lines.size(), body, CodeUnit::Byte, {}, true);
    EXPECT_EQ(marked.keys()[2], "\n");
    const LineKeys loose(lines.size(), body, CodeUnit::Byte, {true, true, false});
    EXPECT_EQ(loose.keys(), (std::vector<std::string_view>{"a b", "a b", ""}));
}

// -B: a change counts as blank only when every line on both sides is.
TEST(LineKeys, BlankChanges)
{
    const std::vector<std::string_view> a{"x", "", "y", "z", "p"};
    const std::vector<std::string_view> b{"x", "y", " ", "z", "q"};
    const std::vector<Difference> changes{{1, 1, 1, -1}, {3, -1, 2, 2}, {4, 4, 4, 4}};
    const auto bodyA = [&](std::size_t i) { return a[i]; };
    const auto bodyB = [&](std::size_t i) { return b[i]; };
    EXPECT_EQ(blankChanges(changes, bodyA, bodyB, CodeUnit::Byte, {}),
              (std::vector<bool>{true, false, false}));
    EXPECT_EQ(blankChanges(changes, bodyA, bodyB, CodeUnit::Byte, kAllSpace),
              (std::vector<bool>{true, true, false}));
}

} // namespace
} // namespace Tandor::KestDiff
