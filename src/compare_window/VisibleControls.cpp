/*
 * Maps one code point to the mark drawn in its place, or to 0 for none. Simple ranges are tested
 * first, then single characters in the switch, and last the broad ignorable ranges, so the first
 * match decides.
 */
#include "compare_window/VisibleControls.h"

namespace Tandor {

namespace VisibleControls {

namespace {

constexpr char16_t leftToRightMark = 0x25B7;
constexpr char16_t rightToLeftMark = 0x25C1;
constexpr char16_t directionEndMark = 0x25C7;
constexpr char16_t ignorableMark = 0x25AB;

// These ranges also hold bidirectional controls, such as U+202A to U+202E, so the switch in
// standInFor has to come first or they would lose their direction marks.
bool isDefaultIgnorable(char32_t c)
{
    return c == 0x00AD || c == 0x034F || c == 0x061C || (c >= 0x115F && c <= 0x1160) ||
           (c >= 0x17B4 && c <= 0x17B5) || (c >= 0x180B && c <= 0x180F) ||
           (c >= 0x200B && c <= 0x200F) || (c >= 0x202A && c <= 0x202E) ||
           (c >= 0x2060 && c <= 0x206F) || c == 0x3164 || (c >= 0xFE00 && c <= 0xFE0F) ||
           c == 0xFEFF || c == 0xFFA0 || (c >= 0xFFF0 && c <= 0xFFFB) ||
           (c >= 0x1BCA0 && c <= 0x1BCA3) || (c >= 0x1D173 && c <= 0x1D17A) ||
           (c >= 0xE0000 && c <= 0xE0FFF);
}

} // namespace

char16_t standInFor(char32_t c)
{
    if (c < 0x20)
        return c == u'\t' || c == u'\n' || c == u'\r' ? 0 : char16_t(0x2400 + c);
    // The offset used above does not fit DEL: 0x2400 + 0x7F would give U+247F.
    if (c == 0x7F)
        return 0x2421;
    if (c >= 0x80 && c <= 0x9F)
        return ignorableMark;
    // A code point in this range is an unpaired surrogate, since a proper pair combines to U+10000
    // or above.
    if (c >= 0xD800 && c <= 0xDFFF)
        return 0xFFFD;
    switch (c) {
    case 0x2028: return 0xFDD2;
    case 0x2029: return 0xFDD3;
    case 0xFDD0: return 0xFDD4;
    case 0xFDD1: return 0xFDD5;
    case 0x200E: // LRM
    case 0x202A: // LRE
    case 0x202D: // LRO
    case 0x2066: // LRI
        return leftToRightMark;
    case 0x200F: // RLM
    case 0x061C: // ALM
    case 0x202B: // RLE
    case 0x202E: // RLO
    case 0x2067: // RLI
        return rightToLeftMark;
    case 0x202C: // PDF
    case 0x2068: // FSI
    case 0x2069: // PDI
        return directionEndMark;
    default: break;
    }
    return isDefaultIgnorable(c) ? ignorableMark : 0;
}

} // namespace VisibleControls

} // namespace Tandor
