#include "compare_window/DiffWin.h"

#include "compare_window/TextPane.h"

namespace {

// Every probe asks for the character at this distance from the pane's left edge.
constexpr int probeColumn = 4;
// The walk to a line's bottom edge stops here even if the pane keeps reporting the line.
constexpr int lowestRow = 100000;

} // namespace

// The top or bottom pixel row of `line` as the pane shows it now, in the pane's coordinates. The
// line is searched by bisection over the probe column, starting half-way down; a line that is not
// met (off-screen, or only on the rim rows the bisection never probes) gives the last probe row,
// which lies a few pixels inside the pane's top or bottom edge.
// Example, pane 402 high: a line above the view gives 4, a line below it 398.
int DiffWin::yPosOfLine(TextPane *textArea, int line, bool top)
{
    const int target = textArea->lineStart(line);
    int y = textArea->paneHeight() / 2;
    int step = y;
    bool found = false;
    for (;;) {
        const int c = textArea->charAtPoint(probeColumn, y);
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
            while (y > 0 && textArea->charAtPoint(probeColumn, y - 1) == target)
                --y;
        } else {
            while (y < lowestRow && textArea->charAtPoint(probeColumn, y + 1) == target)
                ++y;
        }
    }
    return y;
}
