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
        // Only the non-ASCII characters reach glibc's SHIFT_JIS, which would read 0x5C as U+00A5
        // and 0x7E as U+203E.
        return IconvDecoder("SHIFT_JIS", Structure::ShiftJis).decode(bytes);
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
