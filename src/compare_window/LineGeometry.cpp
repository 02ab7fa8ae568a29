#include "compare_window/LineGeometry.h"

#include "compare_window/TextPane.h"

#include <algorithm>

namespace Tandor {

namespace {

// Every probe asks for the character at this distance from the pane's left edge.
constexpr int probeColumn = 4;

} // namespace

// Bisection over the probe column from half-way down the rows that show text, then a walk row by
// row to the line's edge. Only the rows the user sees are probed: the frame and the horizontal
// scroll bar hide the pane's first and last rows, and a line there is out of view like a line
// above or below the pane, so no shape points at it.
// Prerequisite: down the probe column the pane's offsets never decrease, and every row of a line
// gives the line's start. A line that is not met (off-screen, or shown only on the rim rows that
// the bisection never probes) gives the last probe row.
// Example, pane 402 high showing text on rows 1 to 386: the bisection starts at row 194 with steps
// 96, 48, 24, 12, 6, 3, 1, so a line above the view gives row 4 and a line below it row 384.
int lineEdgeRow(const TextPane &pane, int line, bool top)
{
    const int target = pane.lineStart(line);
    const int first = pane.firstShownRow();
    const int last = std::max(pane.lastShownRow(), first);
    int step = (last - first + 1) / 2;
    int y = first + step;
    bool found = false;
    for (;;) {
        const int c = pane.charAtPoint(probeColumn, y);
        if (c == target) {
            found = true;
            break;
        }
        step /= 2;
        if (step == 0)
            break;
        y += c < target ? step : -step;
    }

    if (found) {
        if (top) {
            while (y > first && pane.charAtPoint(probeColumn, y - 1) == target)
                --y;
        } else {
            while (y < last && pane.charAtPoint(probeColumn, y + 1) == target)
                ++y;
        }
    }
    return y;
}

} // namespace Tandor
