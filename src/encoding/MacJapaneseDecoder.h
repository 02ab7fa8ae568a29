#pragma once

#include <string>
#include <string_view>

namespace Tandor {

// Decodes Mac OS Japanese through the table in resources/encoding/MacJapanese.inc, U+FFFD for
// each invalid sequence (see TextEncoding.h for the byte rules).
std::u16string decodeMacJapanese(std::string_view bytes);

} // namespace Tandor
