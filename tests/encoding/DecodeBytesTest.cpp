#include "encoding/ByteEscapes.h"
#include "encoding/TextEncoding.h"

#include <algorithm>

#include <gtest/gtest.h>

namespace Tandor {
namespace {

using Kind = TextEncoding::Kind;

// `text` is the decoded text as the panes show it: one U+FFFD for each byte that is part of no
// character.
struct ByteCase
{
    const char *name;
    Kind kind;
    std::string_view bytes;
    std::u16string_view text;
};

void PrintTo(const ByteCase &c, std::ostream *os)
{
    *os << c.name;
}

// sv: the byte strings hold NUL bytes and must keep their length.
using namespace std::string_view_literals;

// One case a line; the byte strings are split where a hex escape must end.
// clang-format off
const ByteCase kByteCases[] = {
    // UTF-8: decoding goes on after each maximal ill-formed subpart.
    {"Utf8SupplementaryCharacter", Kind::UTF8, "a\xF0\x9F\x98\x80z"sv, u"a\U0001F600z"},
    {"Utf8ByteOrderMarkKept", Kind::UTF8, "\xEF\xBB\xBFx"sv, u"\uFEFFx"},
    {"Utf8NulKept", Kind::UTF8, "a\0b"sv, u"a\0b"sv},
    {"Utf8CutSequenceInText", Kind::UTF8, "\xE2\x82" "A\xE2\x82\xAC"sv, u"\uFFFD\uFFFDA\u20AC"},
    {"Utf8StrayContinuation", Kind::UTF8, "a\x80\xBF" "b"sv, u"a\uFFFD\uFFFDb"},
    {"Utf8Overlong", Kind::UTF8, "\xC0\xAF\xE0\x80\x80"sv, u"\uFFFD\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"Utf8Surrogate", Kind::UTF8, "\xED\xA0\x80x"sv, u"\uFFFD\uFFFD\uFFFDx"},
    {"Utf8BeyondUnicode", Kind::UTF8, "\xF4\x90\x80\x80"sv, u"\uFFFD\uFFFD\uFFFD\uFFFD"},
    {"Utf8InvalidLeads", Kind::UTF8, "\xF5\xFF\xFEz"sv, u"\uFFFD\uFFFD\uFFFDz"},
    {"Utf8TruncatedAtEnd", Kind::UTF8, "ok\xF0\x9F\x98"sv, u"ok\uFFFD\uFFFD\uFFFD"},
    // glibc calls a cut five-byte form "incomplete"; it is two invalid bytes.
    {"Utf8CutFiveByteForm", Kind::UTF8, "\xC3\xA9\xFB\xBA"sv, u"\u00E9\uFFFD\uFFFD"},

    // Shift_JIS proper: ASCII below 0x80, JIS X 0201 kana, JIS X 0208.
    {"ShiftJisBackslashAndTilde", Kind::ShiftJIS, "\\~"sv, u"\\~"},
    {"ShiftJisTrailBytesLikeAscii", Kind::ShiftJIS, "\x81\x5F\x83\x5C\x81\x7E"sv, u"\uFF3C\u30BD\u00D7"},
    {"ShiftJisKana", Kind::ShiftJIS, "\xB1\xDF"sv, u"\uFF71\uFF9F"},
    {"ShiftJisWaveDash", Kind::ShiftJIS, "\x81\x60"sv, u"\u301C"},
    // A code that stands for nothing is invalid with a trail byte from 0x80; an ASCII trail byte
    // is read again as itself.
    {"ShiftJisUnassignedCodeKeepsAsciiTrail", Kind::ShiftJIS, "\x82\x5C\x85\x7E\x85\x41"sv,
     u"\uFFFD\\\uFFFD~\uFFFDA"},
    {"ShiftJisUnassignedCodeTakesHighTrail", Kind::ShiftJIS, "\x85\xA0z"sv, u"\uFFFD\uFFFDz"},
    {"ShiftJisNecRow13IsInvalid", Kind::ShiftJIS, "\x87\x40x"sv, u"\uFFFD@x"},
    {"ShiftJisIbmExtensionIsInvalid", Kind::ShiftJIS, "\xFA\x40\xFB\xFC"sv, u"\uFFFD@\uFFFD\uFFFD"},
    {"ShiftJisUserAreaIsInvalid", Kind::ShiftJIS, "\xF0\x40"sv, u"\uFFFD@"},
    {"ShiftJisInvalidSingles", Kind::ShiftJIS, "a\x80" "b\xA0" "c\xFD\xFE\xFF"sv, u"a\uFFFDb\uFFFDc\uFFFD\uFFFD\uFFFD"},
    {"ShiftJisLeadBeforeLineEnd", Kind::ShiftJIS, "\x8A\r\n\x8A\xBF"sv, u"\uFFFD\r\n\u6F22"},
    {"ShiftJisTruncatedAtEnd", Kind::ShiftJIS, "\x8A\xBF\x8A"sv, u"\u6F22\uFFFD"},

    // CP932: Shift_JIS with the Windows extensions.
    {"Cp932BackslashAndTilde", Kind::CP932, "\\~"sv, u"\\~"},
    {"Cp932WaveDashIsFullwidthTilde", Kind::CP932, "\x81\x60"sv, u"\uFF5E"},
    {"Cp932NecRow13", Kind::CP932, "\x87\x40\x87\x54"sv, u"\u2460\u2160"},
    {"Cp932IbmExtension", Kind::CP932, "\xFA\x40\xFB\xFC"sv, u"\u2170\u9AD9"},
    {"Cp932UnassignedCodeKeepsAsciiTrail", Kind::CP932, "\xFC\x4C\x82\x5C"sv,
     u"\uFFFDL\uFFFD\\"},
    {"Cp932UnassignedCodeTakesHighTrail", Kind::CP932, "\xFC\xFCz"sv, u"\uFFFD\uFFFDz"},
    {"Cp932InvalidSingles", Kind::CP932, "\x80\xA0\xFD"sv, u"\uFFFD\uFFFD\uFFFD"},
    {"Cp932TruncatedAtEnd", Kind::CP932, "x\x87"sv, u"x\uFFFD"},

    // Mac OS Japanese: its own single bytes and multi-character entries.
    {"MacJapaneseSingleBytes", Kind::MacJapanese, "\x5C\x80\xA0\xFD\xFE~"sv, u"\u00A5\\\u00A0\u00A9\u2122~"},
    {"MacJapaneseEllipsis", Kind::MacJapanese, "\xFF"sv, u"\u2026\uF87F"},
    {"MacJapaneseControlsAndDelete", Kind::MacJapanese, "\r\n\t\x7F"sv, u"\r\n\t\x7F"},
    {"MacJapaneseKanaAndKanji", Kind::MacJapanese, "\xB1\x8A\xBF\x81\x60"sv, u"\uFF71\u6F22\u301C"},
    {"MacJapaneseSeveralCharacters", Kind::MacJapanese, "\x87\x91\x85\xAB"sv, u"\u5927\u20DD\uF862XIII"},
    // The ASCII trail byte after an unassigned code is read again in Mac OS Japanese: 0x5C is
    // the yen sign there.
    {"MacJapaneseUnassignedCodeKeepsAsciiTrail", Kind::MacJapanese, "\xF0\x40\x82\x5C"sv,
     u"\uFFFD@\uFFFD\u00A5"},
    {"MacJapaneseUnassignedCodeTakesHighTrail", Kind::MacJapanese, "\xF0\xA0z"sv, u"\uFFFD\uFFFDz"},
    {"MacJapaneseLeadBeforeLineEnd", Kind::MacJapanese, "\x8A\n"sv, u"\uFFFD\n"},
    {"MacJapaneseTruncatedAtEnd", Kind::MacJapanese, "a\x8A"sv, u"a\uFFFD"},

    // EUC-JP: JIS X 0208, kana after 0x8E, JIS X 0212 after 0x8F.
    {"EucJpAllThreeSets", Kind::EUCJP, "\xB4\xC1\x8E\xB1\x8F\xB0\xA1\\~"sv, u"\u6F22\uFF71\u4E02\\~"},
    {"EucJpUnassignedCode", Kind::EUCJP, "\xA9\xA1z"sv, u"\uFFFD\uFFFDz"},
    {"EucJpUnassignedX0212Code", Kind::EUCJP, "\x8F\xA1\xA1z"sv, u"\uFFFD\uFFFD\uFFFDz"},
    {"EucJpBadKanaByte", Kind::EUCJP, "\x8E\x8E\xB1"sv, u"\uFFFD\uFF71"},
    {"EucJpLeadBeforeAscii", Kind::EUCJP, "\xB4z\x8F\xB0z"sv, u"\uFFFDz\uFFFD\uFFFDz"},
    {"EucJpTruncatedAtEnd", Kind::EUCJP, "\xB4\xC1\x8F\xB0"sv, u"\u6F22\uFFFD\uFFFD"},

    // ISO-2022-JP: escape sequences switch between ASCII, JIS X 0201 Roman and JIS X 0208.
    {"Iso2022JpSets", Kind::ISO2022JP, "a\x1b$B\x34\x41\x1b(J\\~\x1b$@\x34\x41\x1b(B\\~"sv, u"a\u6F22\u00A5\u203E\u6F22\\~"},
    {"Iso2022JpLineEndInTwoByteSet", Kind::ISO2022JP, "\x1b$B\x34\x41\r\n\x34\x41"sv, u"\u6F22\r\n\u6F22"},
    {"Iso2022JpUnassignedCodeKeepsAlignment", Kind::ISO2022JP, "\x1b$B\x2F\x21\x34\x41\x1b(Bz"sv, u"\uFFFD\uFFFD\u6F22z"},
    {"Iso2022JpHighByte", Kind::ISO2022JP, "a\x80" "b\x1b$B\x34\x41\xC1\x34\x41"sv, u"a\uFFFDb\u6F22\uFFFD\u6F22"},
    {"Iso2022JpHalfCodeBeforeLineEnd", Kind::ISO2022JP, "\x1b$B\x34\n\x34\x41"sv,
     u"\uFFFD\n\u6F22"},
    {"Iso2022JpTruncatedCode", Kind::ISO2022JP, "\x1b$B\x34\x41\x34"sv, u"\u6F22\uFFFD"},
    {"Iso2022JpTruncatedEscape", Kind::ISO2022JP, "a\x1b$"sv, u"a\uFFFD\uFFFD"},
    {"Iso2022JpEscNearTheEndStartingNoSequence", Kind::ISO2022JP, "\x1b$B\x34\x41\x1b\x16"sv,
     u"\u6F22\u001B\u0016"},

    // JIS X 0212: pairs in 0x21-0x7E or 0xA1-0xFE, bytes below 0x21 as themselves.
    {"JisX0212Pairs", Kind::JISX0212, "\x30\x21\xB0\xA1\x22\x37"sv, u"\u4E02\u4E02~"},
    {"JisX0212LineEndsAndSpaces", Kind::JISX0212, "\x30\x21 \r\n\t\x30\x21"sv, u"\u4E02 \r\n\t\u4E02"},
    {"JisX0212UnassignedCode", Kind::JISX0212, "\x21\x21\x30\x21"sv, u"\uFFFD\uFFFD\u4E02"},
    {"JisX0212MixedHalves", Kind::JISX0212, "\x30\xA1\x30\x21"sv, u"\uFFFD\uFFFD\u4E02"},
    {"JisX0212InvalidSingles", Kind::JISX0212, "\x7F\x80\xA0\xFF\n"sv, u"\uFFFD\uFFFD\uFFFD\uFFFD\n"},
    {"JisX0212HalfPairBeforeLineEnd", Kind::JISX0212, "\x30\n"sv, u"\uFFFD\n"},
    {"JisX0212TruncatedAtEnd", Kind::JISX0212, "\x30\x21\xB0"sv, u"\u4E02\uFFFD"},

    // ASCII: bytes from 0x80 are invalid.
    {"AsciiControlsKept", Kind::ASCII, "\t\x7F\\~"sv, u"\t\x7F\\~"},
    {"AsciiHighBytes", Kind::ASCII, "A\x80" "B\xFF\xC3\xA9"sv, u"A\uFFFDB\uFFFD\uFFFD\uFFFD"},
};
// clang-format on

class DecodeBytes : public testing::TestWithParam<ByteCase>
{
};

// The text with each escaped byte as U+FFFD, and the escaped bytes in their order.
struct Shown
{
    std::u16string text;
    std::string escaped;
};

Shown shown(const std::u16string &decoded)
{
    Shown out;
    char16_t before = 0;
    for (const char16_t unit : decoded) {
        const bool escape = ByteEscapes::isEscape(unit, before);
        out.text += escape ? u'\uFFFD' : unit;
        if (escape)
            out.escaped += static_cast<char>(ByteEscapes::byteOf(unit));
        before = unit;
    }
    return out;
}

// Each byte of no character is escaped: counted, shown as U+FFFD, and kept (the escapes hold the
// bytes, in their order, so that the text tells different bytes apart).
TEST_P(DecodeBytes, GivesText)
{
    const ByteCase &c = GetParam();
    U16StringBuffer out;
    const std::size_t invalid = TextEncoding::predefined(c.kind).decode(c.bytes, out);
    const Shown text = shown(out.text);
    EXPECT_EQ(text.text, std::u16string(c.text));
    EXPECT_EQ(invalid,
              static_cast<std::size_t>(std::count(c.text.begin(), c.text.end(), u'\uFFFD')));
    EXPECT_EQ(text.escaped.size(), invalid);
    // The escaped bytes are the input's, in order.
    std::size_t from = 0;
    for (const char b : text.escaped) {
        from = c.bytes.find(b, from);
        ASSERT_NE(from, std::string_view::npos) << "escape of a byte not in the input";
        ++from;
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, DecodeBytes, testing::ValuesIn(kByteCases),
                         [](const testing::TestParamInfo<ByteCase> &info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace Tandor
