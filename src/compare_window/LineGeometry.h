#pragma once

namespace Tandor {

class TextPane;

// The top (top = true) or bottom pixel row of `line` as the pane shows it now, in the pane's own
// coordinates, found by probing the pane's character at point down a column near its left edge,
// on the rows that show text only (TextPane::firstShownRow to lastShownRow); edges are clamped to
// those rows. A line that is not met gives the last probe row, a few pixels inside the first or
// last row that shows text. ProbeColumn gives the same answers from one pass down the column.
int lineEdgeRow(const TextPane &pane, int line, bool top);

} // namespace Tandor
