#include "encoding/TextEncoding.h"

#include "encoding/IconvDecoder.h"
#include "encoding/JisX0212Decoder.h"
#include "encoding/MacJapaneseDecoder.h"

namespace Tandor {

namespace {

// Text Encoding Converter base values.
constexpr int kBaseMacJapanese = 0x0001;
constexpr int kBaseUnicode = 0x0100;
constexpr int kBaseDosJapanese = 0x0421;
constexpr int kBaseUsAscii = 0x0600;
constexpr int kBaseJisX0212 = 0x0623;
constexpr int kBaseIso2022Jp = 0x0820;
constexpr int kBaseEucJp = 0x0920;
constexpr int kBaseShiftJis = 0x0A01;
constexpr int kUnicodeUtf8Format = 2;

// glibc's SHIFT_JIS reads the single bytes 0x5C and 0x7E as JIS X 0201 Roman, U+00A5 and U+203E.
// No two-byte code of it yields either character (the JIS X 0208 yen sign and overline are the
// full-width U+FFE5 and U+FFE3), so turning them back into the ASCII backslash and tilde
// restores exactly those two bytes.
std::u16string withAsciiLowHalf(std::u16string text)
{
    for (char16_t &unit : text) {
        if (unit == u'\u00A5')
            unit = u'\\';
        else if (unit == u'\u203E')
            unit = u'~';
    }
    return text;
}

} // namespace

TextEncoding::TextEncoding()
    : m_kind(Kind::UTF8)
{}

TextEncoding::TextEncoding(Kind kind)
    : m_kind(kind)
{}

TextEncoding TextEncoding::predefined(Kind kind)
{
    return TextEncoding(kind);
}

std::optional<TextEncoding> TextEncoding::fromConverterBase(int base, int variant, int format)
{
    if (variant != 0)
        return std::nullopt;
    if (base == kBaseUnicode)
        return format == kUnicodeUtf8Format ? std::optional(TextEncoding(Kind::UTF8)) : std::nullopt;
    if (format != 0)
        return std::nullopt;
    switch (base) {
    case kBaseMacJapanese:
        return TextEncoding(Kind::MacJapanese);
    case kBaseDosJapanese:
        return TextEncoding(Kind::CP932);
    case kBaseUsAscii:
        return TextEncoding(Kind::ASCII);
    case kBaseJisX0212:
        return TextEncoding(Kind::JISX0212);
    case kBaseIso2022Jp:
        return TextEncoding(Kind::ISO2022JP);
    case kBaseEucJp:
        return TextEncoding(Kind::EUCJP);
    case kBaseShiftJis:
        return TextEncoding(Kind::ShiftJIS);
    default:
        return std::nullopt;
    }
}

std::u16string TextEncoding::decode(std::string_view bytes) const
{
    using Structure = IconvDecoder::Structure;
    switch (m_kind) {
    case Kind::UTF8:
        return IconvDecoder("UTF-8", Structure::Utf8).decode(bytes);
    case Kind::ShiftJIS:
        return withAsciiLowHalf(IconvDecoder("SHIFT_JIS", Structure::ShiftJis).decode(bytes));
    case Kind::MacJapanese:
        return decodeMacJapanese(bytes);
    case Kind::EUCJP:
        return IconvDecoder("EUC-JP", Structure::EucJp).decode(bytes);
    case Kind::JISX0212:
        return decodeJisX0212(bytes);
    case Kind::ISO2022JP:
        return IconvDecoder("ISO-2022-JP", Structure::Iso2022Jp).decode(bytes);
    case Kind::CP932:
        return IconvDecoder("CP932", Structure::ShiftJis).decode(bytes);
    case Kind::ASCII:
        return IconvDecoder("ASCII", Structure::Ascii).decode(bytes);
    }
    return {};
}

} // namespace Tandor
