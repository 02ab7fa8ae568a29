#include "encoding/ByteEscapes.h"
#include "encoding/TextEncoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

namespace Tandor {
namespace {

using Kind = TextEncoding::Kind;

// The text of tests/data/encoding/japanese.utf8.txt.
const std::u16string kJapanese = u"今日は朝から雨が降っています。\n"
                                 u"駅までの道で、古い本屋を見つけました。\n"
                                 u"店の主人は「いらっしゃいませ」と静かに言いました。\n"
                                 u"棚にはカタカナの雑誌と漢字の辞書が並んでいます。\n"
                                 u"Line 5: ASCII mixed with 日本語, 全角ＡＢＣ１２３ and ※〒♪.\n";

std::string readFixture(const std::string &name)
{
    std::ifstream in(std::string(TANDOR_ENCODING_TEST_DATA) + "/" + name, std::ios::binary);
    EXPECT_TRUE(in) << name;
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

struct FixtureCase
{
    const char *name;
    Kind kind;
    const char *file;
};

void PrintTo(const FixtureCase &c, std::ostream *os)
{
    *os << c.file;
}

const FixtureCase kFixtures[] = {
    {"Utf8", Kind::UTF8, "japanese.utf8.txt"},
    {"ShiftJis", Kind::ShiftJIS, "japanese.sjis.txt"},
    {"MacJapanese", Kind::MacJapanese, "japanese.macjapanese.txt"},
    {"EucJp", Kind::EUCJP, "japanese.eucjp.txt"},
    {"Iso2022Jp", Kind::ISO2022JP, "japanese.iso2022jp.txt"},
    {"Cp932", Kind::CP932, "japanese.cp932.txt"},
};

class DecodeFixture : public testing::TestWithParam<FixtureCase>
{
};

TEST_P(DecodeFixture, GivesTheJapaneseText)
{
    const FixtureCase &c = GetParam();
    EXPECT_EQ(TextEncoding::predefined(c.kind).decode(readFixture(c.file)), kJapanese);
}

// A file cut anywhere (a load stopped by Escape) decodes to the start of the text, followed by
// the escapes of the bytes after it exactly when the cut falls inside a character or an escape
// sequence: the clean cuts are the character boundaries (every character here is one UTF-16
// unit) and the ends of the ISO-2022-JP escape sequences.
TEST_P(DecodeFixture, CutFileKeepsItsTail)
{
    const FixtureCase &c = GetParam();
    const auto encoding = TextEncoding::predefined(c.kind);
    const std::string bytes = readFixture(c.file);
    std::size_t cleanCuts = 0;
    for (std::size_t length = 0; length <= bytes.size(); ++length) {
        std::u16string text = encoding.decode(std::string_view(bytes).substr(0, length));
        std::string escaped;
        while (!text.empty() && ByteEscapes::isEscape(text.back(), 0)) {
            escaped.insert(escaped.begin(), static_cast<char>(ByteEscapes::byteOf(text.back())));
            text.pop_back();
        }
        if (escaped.empty())
            ++cleanCuts;
        ASSERT_EQ(escaped, bytes.substr(length - escaped.size(), escaped.size()))
            << "cut at " << length;
        ASSERT_EQ(text, kJapanese.substr(0, text.size())) << "cut at " << length;
    }
    const auto escapes = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\x1b'));
    EXPECT_EQ(cleanCuts, kJapanese.size() + 1 + escapes);
}

INSTANTIATE_TEST_SUITE_P(Files, DecodeFixture, testing::ValuesIn(kFixtures),
                         [](const testing::TestParamInfo<FixtureCase> &info) {
                             return std::string(info.param.name);
                         });

TEST(DecodeFixture, Cp932OnlyCharacters)
{
    const std::string bytes = readFixture("cp932-only.cp932.txt");
    EXPECT_EQ(TextEncoding::predefined(Kind::CP932).decode(bytes), u"①②③ ⅰⅱ 髙\n");
    // Shift_JIS proper has none of them: their bytes are escaped, but for the ASCII second bytes
    // (0x40-0x42 of 8740-8742 and FA40-FA41), which are read again as themselves.
    const auto e = ByteEscapes::of;
    const std::u16string expected{e(0x87), u'@',    e(0x87), u'A', e(0x87), u'B',    u' ', e(0xFA),
                                  u'@',    e(0xFA), u'A',    u' ', e(0xFB), e(0xFC), u'\n'};
    EXPECT_EQ(TextEncoding::predefined(Kind::ShiftJIS).decode(bytes), expected);
}

} // namespace
} // namespace Tandor
