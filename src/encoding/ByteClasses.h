#pragma once

// Byte classes shared by the decoders of the Shift_JIS family and of EUC-JP.

namespace Tandor::ByteClasses {

constexpr bool isAscii(unsigned char b)
{
    return b < 0x80;
}

// First byte of a two-byte code in Shift_JIS, CP932 and Mac OS Japanese.
constexpr bool isShiftJisLead(unsigned char b)
{
    return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
}

// Second byte of a two-byte code in Shift_JIS, CP932 and Mac OS Japanese.
constexpr bool isShiftJisTrail(unsigned char b)
{
    return b >= 0x40 && b <= 0xFC && b != 0x7F;
}

// Second byte of a two-byte Shift_JIS-family code that is taken along with its lead byte when the
// pair stands for no character. An ASCII byte is not: after the escape of the lead it is read
// again as a character of its own, so an unassigned code never hides a backslash or a letter.
constexpr bool isConsumedTrail(unsigned char b)
{
    return isShiftJisTrail(b) && !isAscii(b);
}

// A byte of a two-byte EUC-JP code, or of a JIS X 0212 pair with the high bit set.
constexpr bool isEucByte(unsigned char b)
{
    return b >= 0xA1 && b <= 0xFE;
}

// A byte of a 94 x 94 set code with the high bit clear.
constexpr bool isJisByte(unsigned char b)
{
    return b >= 0x21 && b <= 0x7E;
}

} // namespace Tandor::ByteClasses
