#include "encoding/MacJapaneseDecoder.h"

#include "encoding/ByteClasses.h"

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

std::u16string decodeMacJapanese(std::string_view bytes)
{
    using namespace ByteClasses;
    std::u16string out;
    out.reserve(bytes.size());
    const auto append = [&out](std::uint32_t entry) {
        if (entry == 0)
            out.push_back(kReplacement);
        else
            out.append(kMacJapaneseUnits + (entry >> 3), entry & 7u);
    };
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        const auto b = static_cast<unsigned char>(bytes[pos]);
        if (!isShiftJisLead(b)) {
            append(kMacJapaneseSingle[b]);
            ++pos;
            continue;
        }
        const auto trail = pos + 1 < bytes.size() ? static_cast<unsigned char>(bytes[pos + 1]) : 0;
        const std::uint32_t entry =
            isShiftJisTrail(trail)
                ? kMacJapaneseDouble[leadRow(b) * kTrailsPerLead + (trail - 0x40u)]
                : 0;
        // A lead byte that makes no character with what follows is U+FFFD alone; the byte after
        // it is read again unless it is a trail byte from 0x80.
        if (entry == 0 && !isConsumedTrail(trail)) {
            out.push_back(kReplacement);
            ++pos;
            continue;
        }
        append(entry);
        pos += 2;
    }
    return out;
}

} // namespace Tandor
