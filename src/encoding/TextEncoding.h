#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Tandor {

// A UTF-16 buffer that a decoding writes its result into, so that the caller decides what holds
// the text (a std::u16string, or a string of its own and no copy to make afterwards).
class Utf16Buffer
{
public:
    // Makes the buffer exactly `units` long, keeping the units it held up to that length (units
    // added need not be set), and returns its start.
    virtual char16_t *resize(std::size_t units) = 0;

protected:
    ~Utf16Buffer() = default;
};

// The plain buffer: a std::u16string.
class U16StringBuffer final : public Utf16Buffer
{
public:
    char16_t *resize(std::size_t units) override
    {
        text.resize(units);
        return text.data();
    }
    std::u16string text;
};

// One of the eight encodings a pane can show its bytes in, and the decoder from those bytes to
// UTF-16. A value type: cheap to copy, no state between decodings.
//
// Decoding never fails. Each byte that is part of no character is kept in the text as its escape
// (ByteEscapes: the lone low surrogate U+DC00 + byte), one unit a byte, and decoding goes on with
// the next byte that can start a character; so do the bytes of a character cut off by the end of
// the bytes. Every byte ends up either in a character or in an escape; apart from the escapes
// the result is valid UTF-16. A byte order mark is kept as U+FEFF. Decoding tells how many bytes
// it escaped: none when the bytes are valid in the encoding.
//
// How the bytes are read:
// - UTF8, EUCJP, ISO2022JP, CP932, ASCII: glibc iconv ("UTF-8", "EUC-JP", "ISO-2022-JP",
//   "CP932", "ASCII"). ASCII rejects every byte >= 0x80. ISO-2022-JP starts in ASCII each time,
//   knows ESC ( B, ESC ( J (JIS X 0201 Roman: 0x5C is U+00A5, 0x7E U+203E), ESC $ @ and
//   ESC $ B, and, as glibc does, passes other escape sequences (ESC ( I, ESC $ ( D) through as
//   the characters they are made of.
// - ShiftJIS: bytes 0x00-0x7F are ASCII (0x5C backslash, 0x7E tilde), 0xA1-0xDF the JIS X 0201
//   kana, two-byte codes JIS X 0208 (0x8160 is U+301C) through glibc's "SHIFT_JIS". The Windows
//   extensions (NEC row 13 such as 0x8740, IBM extensions, user-defined area) are CP932 only.
// - MacJapanese: Apple's table (generated from Perl Encode's MacJapanese): 0x5C is U+00A5,
//   0x80 backslash, 0xA0 no-break space, 0xFD U+00A9, 0xFE U+2122, 0xFF U+2026 U+F87F; some
//   two-byte codes stand for several characters, with Apple's private-use transcoding hints.
//   DEL (0x7F), missing from the table, stays DEL.
// - JISX0212: the JIS X 0212-1990 set has no byte encoding of its own; the bytes are read as
//   follows. A byte below 0x21 is that character (so spaces and line endings survive). Two bytes
//   both in 0x21-0x7E, or both in 0xA1-0xFE, are one code of the set (the high bits are dropped);
//   the two bytes of an unassigned code are invalid. Any other byte is invalid on its own.
// - In the Shift_JIS family (ShiftJIS, CP932, MacJapanese) a lead byte (0x81-0x9F, 0xE0-0xFC)
//   followed by a trail byte (0x40-0x7E, 0x80-0xFC) is one two-byte sequence. When it stands for
//   no character, a trail byte from 0x80 is invalid with the lead, while an ASCII trail byte
//   (0x40-0x7E) is not taken: the lead alone is invalid and the trail byte is read again as
//   itself (82 5C is the escape of 0x82 followed by a backslash). A lead byte followed by anything
//   else is invalid alone. Likewise no ASCII character is lost after a bad byte elsewhere: in
//   EUC-JP an unassigned code of well-formed bytes (all from 0xA1) is invalid as a whole, in
//   ISO-2022-JP and JIS X 0212 a half code before a byte that cannot end it is invalid on its
//   own, and in UTF-8 decoding goes on after each maximal ill-formed subpart.
class TextEncoding
{
public:
    enum class Kind { UTF8, ShiftJIS, MacJapanese, EUCJP, JISX0212, ISO2022JP, CP932, ASCII };

    TextEncoding(); // UTF-8

    static TextEncoding predefined(Kind kind);

    // The encoding a Text Encoding Converter base value, variant and format stand for: 0x0920
    // EUC-JP, 0x0623 JIS X 0212-1990, 0x0820 ISO-2022-JP, 0x0001 Mac OS Japanese, 0x0A01
    // Shift_JIS, 0x0421 DOS Japanese, 0x0600 US-ASCII (variant 0, format 0), and 0x0100 Unicode
    // with format 2 (UTF-8). Anything else: std::nullopt.
    static std::optional<TextEncoding> fromConverterBase(int base, int variant = 0, int format = 0);

    Kind kind() const { return m_kind; }

    std::u16string decode(std::string_view bytes) const;
    // The same decoding, written into `out`, which ends up exactly as long as the text. Returns
    // how many bytes could not be decoded (each one escaped in the text).
    std::size_t decode(std::string_view bytes, Utf16Buffer &out) const;

    bool operator==(const TextEncoding &other) const = default;

private:
    explicit TextEncoding(Kind kind);

    Kind m_kind;
};

} // namespace Tandor
