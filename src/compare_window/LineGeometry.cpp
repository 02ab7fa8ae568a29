#include "compare_window/LineGeometry.h"

#include "compare_window/TextPane.h"

namespace Tandor {

namespace {

// Every probe asks for the character at this distance from the left edge of the pane's text (the
// pane's own left edge, or the right edge of its line numbers).
constexpr int probeColumn = 4;
// The walk to a line's bottom edge stops here even if the pane keeps reporting the line.
constexpr int lowestRow = 100000;

} // namespace

// Bisection over the probe column from half-way down, then a walk row by row to the line's edge.
// Prerequisite: down the probe column the pane's offsets never decrease, and every row of a line
// gives the line's start. A line that is not met (off-screen, or shown only on the rim rows that
// the bisection never probes) gives the last probe row.
// Example, pane 402 high: the steps are 100, 50, 25, 12, 6, 3, 1 from row 201, so a line above
// the view gives row 4 and a line below it row 398.
int lineEdgeRow(const TextPane &pane, int line, bool top)
{
    const int target = pane.lineStart(line);
    const int x = probeColumn + pane.gutterWidth();
    int y = pane.paneHeight() / 2;
    int step = y;
    bool found = false;
    for (;;) {
        const int c = pane.charAtPoint(x, y);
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
            while (y > 0 && pane.charAtPoint(x, y - 1) == target)
                --y;
        } else {
            while (y < lowestRow && pane.charAtPoint(x, y + 1) == target)
                ++y;
        }
    }
    return y;
}

} // namespace Tandor
