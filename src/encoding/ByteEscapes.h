#pragma once

#include <cstddef>

namespace Tandor::ByteEscapes {

// A byte that is part of no character of its encoding is kept in the decoded text as a lone low
// surrogate, U+DC00 plus the byte (bytes from 0x80 as Python's surrogateescape keeps them), so
// that the text still tells the bytes apart: two texts decoded from different undecodable bytes
// differ, and the byte can be read back. A lone surrogate is no character; the panes draw it as
// U+FFFD and hand U+FFFD to the clipboard.
constexpr char16_t first = 0xDC00;
constexpr char16_t last = 0xDCFF;

constexpr char16_t of(unsigned char byte)
{
    return char16_t(first + byte);
}

// Whether `unit`, following `before` (0 at the start of a text), is an escaped byte: a low
// surrogate of the escapes' range not paired with a high surrogate before it.
constexpr bool isEscape(char16_t unit, char16_t before)
{
    return unit >= first && unit <= last && !(before >= 0xD800 && before <= 0xDBFF);
}

// The byte an escape stands for. Prerequisite: isEscape.
constexpr unsigned char byteOf(char16_t unit)
{
    return static_cast<unsigned char>(unit - first);
}

} // namespace Tandor::ByteEscapes
