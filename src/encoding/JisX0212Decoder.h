#pragma once

#include <string>
#include <string_view>

namespace Tandor {

// Decodes bytes as codes of JIS X 0212-1990 through the table in resources/encoding/JisX0212.inc:
// a byte below 0x21 is itself; a pair of bytes both in 0x21-0x7E or both in 0xA1-0xFE is one
// code; every other byte, and both bytes of every unassigned code, are escaped (ByteEscapes) and
// counted in `invalid`.
std::u16string decodeJisX0212(std::string_view bytes, std::size_t &invalid);

} // namespace Tandor
