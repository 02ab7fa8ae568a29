/*
 * Walks the bytes once, one or two at a step, and looks each pair up in a table where a zero entry
 * marks an unassigned code.
 */
#include "encoding/JisX0212Decoder.h"

#include "encoding/ByteClasses.h"
#include "encoding/ByteEscapes.h"

namespace Tandor {

namespace {

#include "JisX0212.inc"

} // namespace

std::u16string decodeJisX0212(std::string_view bytes, std::size_t &invalid)
{
    using namespace ByteClasses;
    std::u16string out;
    out.reserve(bytes.size());
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[pos]);
        if (b < 0x21) {
            out.push_back(b);
            ++pos;
            continue;
        }
        // Past the end the second byte reads as 0, which is in neither range, so a lone last byte
        // is escaped.
        const auto next = pos + 1 < bytes.size() ? static_cast<unsigned char>(bytes[pos + 1]) : 0;
        const bool pair = (isJisByte(b) && isJisByte(next)) || (isEucByte(b) && isEucByte(next));
        if (!pair) {
            out.push_back(ByteEscapes::of(b));
            ++invalid;
            ++pos;
            continue;
        }
        // Rows of 94 cells, the high bits dropped: 30 21 and B0 A1 both give 15 * 94 + 0 = 1410.
        const char16_t unit = kJisX0212[((b & 0x7Fu) - 0x21u) * 94u + ((next & 0x7Fu) - 0x21u)];
        if (unit != 0) {
            out.push_back(unit);
        } else {
            out.push_back(ByteEscapes::of(b));
            out.push_back(ByteEscapes::of(next));
            invalid += 2;
        }
        pos += 2;
    }
    return out;
}

} // namespace Tandor
