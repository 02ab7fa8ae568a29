#pragma once

namespace Tandor {

// Characters that would hide text or change its order unseen are shown in the panes as visible
// marks, drawn in their place, while the pane's text keeps them as they are:
// - C0 controls other than TAB, LF and CR (NUL, ESC, ...): their Control Pictures (U+2400 + c),
//   DEL U+2421;
// - bidirectional controls: U+25B7 for those that set left-to-right (LRM, LRE, LRO, LRI),
//   U+25C1 for right-to-left (RLM, ALM, RLE, RLO, RLI), U+25C7 for the ends and first-strong
//   isolate (PDF, PDI, FSI);
// - C1 controls, zero-width and every other default-ignorable character: U+25AB;
// - the two separators U+2028, U+2029 and the noncharacters U+FDD0, U+FDD1, which Qt's text
//   layout takes as line breaks or frame markers: the noncharacters U+FDD2 to U+FDD5;
// - a lone surrogate (a byte the pane's encoding could not decode, kept as its escape): U+FFFD.
// The marks are drawn in a colour of their own on a tinted background.
namespace VisibleControls {

// The mark shown for a code point (both units of a surrogate pair get the same mark); 0 when the
// character is shown as it is.
char16_t standInFor(char32_t codePoint);

} // namespace VisibleControls

} // namespace Tandor
