/*
 * Picks a decoder by the encoding's kind and reports how many bytes it had to escape. Six kinds
 * run through a fresh IconvDecoder that writes straight into the caller's buffer; Mac Japanese and
 * JIS X 0212 are decoded from tables into a string of their own, which is then copied there.
 * Shift_JIS alone gets a second pass over the finished text. The overload returning a string wraps
 * the buffer one, so both give the same text.
 */
#include "encoding/TextEncoding.h"

#include "encoding/IconvDecoder.h"
#include "encoding/JisX0212Decoder.h"
#include "encoding/MacJapaneseDecoder.h"

#include <algorithm>
#include <span>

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
void toAsciiLowHalf(char16_t *units, std::size_t size)
{
    for (char16_t &unit : std::span(units, size)) {
        if (unit == u'\u00A5')
            unit = u'\\';
        else if (unit == u'\u203E')
            unit = u'~';
    }
}

void copyInto(const std::u16string &text, Utf16Buffer &out)
{
    std::copy(text.begin(), text.end(), out.resize(text.size()));
}

std::size_t iconvDecode(const char *charset, IconvDecoder::Structure structure,
                        std::string_view bytes, Utf16Buffer &out)
{
    IconvDecoder decoder(charset, structure);
    decoder.decode(bytes, out);
    return decoder.invalidBytes();
}

} // namespace

TextEncoding::TextEncoding()
    : m_kind(Kind::UTF8)
{
}

TextEncoding::TextEncoding(Kind kind)
    : m_kind(kind)
{
}

TextEncoding TextEncoding::predefined(Kind kind)
{
    return TextEncoding(kind);
}

std::optional<TextEncoding> TextEncoding::fromConverterBase(int base, int variant, int format)
{
    if (variant != 0)
        return std::nullopt;
    // Tested ahead of the general format check, since Unicode is the one base that needs a format
    // other than 0: (0x0100, 0, 2) is UTF-8, while (0x0100, 0, 0) gives nothing.
    if (base == kBaseUnicode)
        return format == kUnicodeUtf8Format ? std::optional(TextEncoding(Kind::UTF8))
                                            : std::nullopt;
    if (format != 0)
        return std::nullopt;
    switch (base) {
    case kBaseMacJapanese: return TextEncoding(Kind::MacJapanese);
    case kBaseDosJapanese: return TextEncoding(Kind::CP932);
    case kBaseUsAscii: return TextEncoding(Kind::ASCII);
    case kBaseJisX0212: return TextEncoding(Kind::JISX0212);
    case kBaseIso2022Jp: return TextEncoding(Kind::ISO2022JP);
    case kBaseEucJp: return TextEncoding(Kind::EUCJP);
    case kBaseShiftJis: return TextEncoding(Kind::ShiftJIS);
    default: return std::nullopt;
    }
}

std::u16string TextEncoding::decode(std::string_view bytes) const
{
    U16StringBuffer out;
    decode(bytes, out);
    // The text is a member of a local, which a plain return would copy; the move hands its storage
    // over.
    return std::move(out.text);
}

std::size_t TextEncoding::decode(std::string_view bytes, Utf16Buffer &out) const
{
    using Structure = IconvDecoder::Structure;
    // Must start at 0: the table decoders only add to it.
    std::size_t invalid = 0;
    switch (m_kind) {
    case Kind::UTF8: return iconvDecode("UTF-8", Structure::Utf8, bytes, out);
    case Kind::ShiftJIS: {
        IconvDecoder decoder("SHIFT_JIS", Structure::ShiftJis);
        const std::size_t size = decoder.decode(bytes, out);
        // Resizing to the length it already has keeps the units and serves to get their start. A
        // byte 5C, which iconv wrote as U+00A5, becomes a backslash here.
        toAsciiLowHalf(out.resize(size), size);
        return decoder.invalidBytes();
    }
    case Kind::MacJapanese: copyInto(decodeMacJapanese(bytes, invalid), out); return invalid;
    case Kind::EUCJP: return iconvDecode("EUC-JP", Structure::EucJp, bytes, out);
    case Kind::JISX0212: copyInto(decodeJisX0212(bytes, invalid), out); return invalid;
    case Kind::ISO2022JP: return iconvDecode("ISO-2022-JP", Structure::Iso2022Jp, bytes, out);
    case Kind::CP932: return iconvDecode("CP932", Structure::ShiftJis, bytes, out);
    case Kind::ASCII: return iconvDecode("ASCII", Structure::Ascii, bytes, out);
    }
    // Reached only when the kind is none of the enumerators; the buffer is still left at a
    // definite length, empty.
    out.resize(0);
    return 0;
}

} // namespace Tandor
