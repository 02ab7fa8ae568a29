#include "encoding/TextEncoding.h"
#include "encoding/ByteEscapes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

namespace Tandor {
namespace {

using Kind = TextEncoding::Kind;

constexpr Kind kAllKinds[] = {Kind::UTF8,     Kind::ShiftJIS,  Kind::MacJapanese, Kind::EUCJP,
                              Kind::JISX0212, Kind::ISO2022JP, Kind::CP932,       Kind::ASCII};

TEST(TextEncoding, DefaultIsUtf8)
{
    EXPECT_EQ(TextEncoding().kind(), Kind::UTF8);
    for (Kind kind : kAllKinds)
        EXPECT_EQ(TextEncoding::predefined(kind).kind(), kind);
}

TEST(TextEncoding, FromConverterBase)
{
    struct Case
    {
        int base, variant, format;
        std::optional<Kind> kind;
    };
    const Case cases[] = {
        {2336, 0, 0, Kind::EUCJP},      {1571, 0, 0, Kind::JISX0212},
        {2080, 0, 0, Kind::ISO2022JP},  {0x0001, 0, 0, Kind::MacJapanese},
        {0x0A01, 0, 0, Kind::ShiftJIS}, {0x0421, 0, 0, Kind::CP932},
        {0x0600, 0, 0, Kind::ASCII},    {0x0100, 0, 2, Kind::UTF8},
        {0x0100, 0, 0, std::nullopt}, // UTF-16
        {2336, 1, 0, std::nullopt},     {2336, 0, 2, std::nullopt},
        {0, 0, 0, std::nullopt},        {9999, 0, 0, std::nullopt},
        {-1, 0, 0, std::nullopt},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message()
                     << "base " << c.base << " variant " << c.variant << " format " << c.format);
        const auto encoding = TextEncoding::fromConverterBase(c.base, c.variant, c.format);
        ASSERT_EQ(encoding.has_value(), c.kind.has_value());
        if (encoding) {
            EXPECT_EQ(encoding->kind(), *c.kind);
        }
    }
}

// ISO-2022-JP is stateful: a text that ends in the two-byte set must not leave the next
// decoding in it.
TEST(TextEncoding, Iso2022JpStartsInAsciiEachTime)
{
    const auto encoding = TextEncoding::predefined(Kind::ISO2022JP);
    EXPECT_EQ(encoding.decode("\x1b$B\x34\x41"), u"\u6F22");
    EXPECT_EQ(encoding.decode("4A"), u"4A");
    EXPECT_EQ(TextEncoding::predefined(Kind::EUCJP).decode("\xB4"),
              std::u16string(1, ByteEscapes::of(0xB4)));
    EXPECT_EQ(encoding.decode("4A"), u"4A");
}

TEST(TextEncoding, EmptyInputGivesEmptyText)
{
    for (Kind kind : kAllKinds)
        EXPECT_EQ(TextEncoding::predefined(kind).decode({}), u"") << static_cast<int>(kind);
}

// Every lead byte followed by every trail byte, one two-byte code after another.
// Decodes every two-byte code of the Shift_JIS layout on its own and counts those that stand for
// a character. A code that stands for none must be the escapes of its bytes, its second byte read
// as itself when that byte is ASCII; a character must be no backslash, tilde, yen sign or
// overline.
std::size_t countShiftJisCharacters(Kind kind)
{
    const TextEncoding encoding = TextEncoding::predefined(kind);
    std::size_t characters = 0;
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead <= 0xDF)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            const std::string code{static_cast<char>(lead), static_cast<char>(trail)};
            const std::u16string text = encoding.decode(code);
            const std::u16string invalid{ByteEscapes::of(static_cast<unsigned char>(lead)),
                                         trail < 0x80
                                             ? static_cast<char16_t>(trail)
                                             : ByteEscapes::of(static_cast<unsigned char>(trail))};
            if (text == invalid)
                continue;
            EXPECT_EQ(text.size(), 1u) << std::hex << lead << ' ' << trail;
            EXPECT_EQ(text.find_first_of(u"\\~\u00A5\u203E\uFFFD"), std::u16string::npos)
                << std::hex << lead << ' ' << trail;
            ++characters;
        }
    }
    return characters;
}

// Shift_JIS proper has the 6879 characters of JIS X 0208; CP932 adds the NEC and IBM extensions
// and the user-defined area.
TEST(TextEncoding, ShiftJisTwoByteCodes)
{
    const std::size_t shiftJis = countShiftJisCharacters(Kind::ShiftJIS);
    EXPECT_EQ(shiftJis, 6879u);
    EXPECT_GT(countShiftJisCharacters(Kind::CP932), shiftJis);
}

// Whether the text is valid UTF-16 but for `escapes` escaped bytes.
bool isValidUtf16(const std::u16string &text, std::size_t escapes)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (ByteEscapes::isEscape(unit, i > 0 ? text[i - 1] : 0) && escapes > 0) {
            --escapes;
            continue;
        }
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return false;
        if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 == text.size() || text[i + 1] < 0xDC00 || text[i + 1] > 0xDFFF)
                return false;
            ++i;
        }
    }
    return escapes == 0;
}

// Random bytes, with runs of ASCII and escape sequences mixed in so that every decoder path is
// taken: decoding goes through to the end and the result is valid UTF-16 but for as many
// escapes as it says it made.
TEST(TextEncoding, RandomBytesGiveValidUtf16)
{
    std::mt19937 random(20240613);
    std::string bytes;
    while (bytes.size() < 200000) {
        switch (random() % 4) {
        case 0: bytes += "plain ASCII text\r\n"; break;
        case 1: bytes += random() % 2 ? "\x1b$B" : "\x1b(B"; break;
        default:
            for (int i = 0; i < 16; ++i)
                bytes += static_cast<char>(random() % 256);
        }
    }
    for (Kind kind : kAllKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        U16StringBuffer out;
        const std::size_t invalid = TextEncoding::predefined(kind).decode(bytes, out);
        EXPECT_GT(invalid, 0u);
        EXPECT_TRUE(isValidUtf16(out.text, invalid));
    }
}

// Texts that differ only in a byte of no character differ as text, in every encoding: "caf\xE9"
// and "caf\xE8" (Latin-1 shown as UTF-8) must not compare equal.
TEST(TextEncoding, UndecodableBytesStayApart)
{
    for (Kind kind : kAllKinds) {
        SCOPED_TRACE(static_cast<int>(kind));
        const TextEncoding encoding = TextEncoding::predefined(kind);
        std::vector<std::u16string> texts;
        for (int b = 0; b < 256; ++b) {
            const std::string bytes{'x', static_cast<char>(b), '\n'};
            U16StringBuffer out;
            if (encoding.decode(bytes, out) > 0)
                texts.push_back(out.text);
        }
        EXPECT_FALSE(texts.empty());
        std::sort(texts.begin(), texts.end());
        EXPECT_EQ(std::adjacent_find(texts.begin(), texts.end()), texts.end());
    }
}

} // namespace
} // namespace Tandor
