#include "encoding/MacJapaneseDecoder.h"

#include "encoding/ByteClasses.h"
#include "encoding/ByteEscapes.h"

#include <cstdint>

namespace Tandor {

namespace {

#include "MacJapanese.inc"

constexpr std::size_t kTrailsPerLead = 189; // 0x40-0xFC

// Row of a lead byte in kMacJapaneseDouble. Prerequisite: isShiftJisLead(lead).
std::size_t leadRow(unsigned char lead)
{
    return lead <= 0x9F ? lead - 0x81u : lead - 0xE0u + (0x9Fu - 0x81u + 1u);
}

} // namespace

std::u16string decodeMacJapanese(std::string_view bytes, std::size_t &invalid)
{
    using namespace ByteClasses;
    std::u16string out;
    out.reserve(bytes.size());
    // The character of a table entry; the bytes it was looked up by when there is none.
    const auto append = [&](std::uint32_t entry, std::string_view code) {
        if (entry != 0) {
            out.append(kMacJapaneseUnits + (entry >> 3), entry & 7u);
            return;
        }
        for (const char b : code)
            out.push_back(ByteEscapes::of(static_cast<unsigned char>(b)));
        invalid += code.size();
    };
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[pos]);
        if (!isShiftJisLead(b)) {
            append(kMacJapaneseSingle[b], bytes.substr(pos, 1));
            ++pos;
            continue;
        }
        const auto trail = pos + 1 < bytes.size() ? static_cast<unsigned char>(bytes[pos + 1]) : 0;
        const std::uint32_t entry =
            isShiftJisTrail(trail)
                ? kMacJapaneseDouble[leadRow(b) * kTrailsPerLead + (trail - 0x40u)]
                : 0;
        // A lead byte that makes no character with what follows is invalid alone; the byte after
        // it is read again unless it is a trail byte from 0x80.
        if (entry == 0 && !isConsumedTrail(trail)) {
            append(0, bytes.substr(pos, 1));
            ++pos;
            continue;
        }
        append(entry, bytes.substr(pos, 2));
        pos += 2;
    }
    return out;
}

} // namespace Tandor
