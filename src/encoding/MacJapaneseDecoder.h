#pragma once

#include <string>
#include <string_view>

namespace Tandor {

// Decodes Mac OS Japanese through the table in resources/encoding/MacJapanese.inc, the bytes of
// each invalid sequence escaped (ByteEscapes) and counted in `invalid` (see TextEncoding.h for
// the byte rules).
std::u16string decodeMacJapanese(std::string_view bytes, std::size_t &invalid);

} // namespace Tandor
