#include "compare_window/ProbeColumn.h"

#include <algorithm>
#include <climits>

namespace Tandor {

namespace {

// The same bounds as lineEdgeRow's walk.
constexpr int lowestRow = 100000;

} // namespace

// The bisection probes rows 0 to height - 1 only (from height / 2, steps summing to less than
// that), so the runs are taken down to the row height - 1 and completed there.
ProbeColumn::ProbeColumn(const TextPane &pane)
    : m_pane(pane)
    , m_height(pane.paneHeight())
    , m_runs(pane.rowRuns(std::max(m_height - 1, 0)))
{
    const int afterText = pane.document()->characterCount();
    const TextPane::RowRun &first = runAt(0);
    const TextPane::RowRun &last = runAt(std::max(m_height - 1, 0));
    // Line starts grow with the line number: -1 before line 0, the text's length + 1 past the end.
    m_firstNearLine = first.offset == -1 ? INT_MIN : first.line;
    m_lastNearLine = last.offset == afterText ? INT_MAX : last.line;
    m_aboveRow = search(INT_MIN, true);
    m_belowRow = search(INT_MAX, true);
}

int ProbeColumn::edgeRow(int line, bool top) const
{
    if (line < m_firstNearLine)
        return m_aboveRow;
    if (line > m_lastNearLine)
        return m_belowRow;
    return search(m_pane.lineStart(line), top);
}

const TextPane::RowRun &ProbeColumn::runAt(int y) const
{
    // The runs are in order, the first starts at row 0 and the last holds row height - 1.
    auto it =
        std::upper_bound(m_runs.begin(), m_runs.end(), y,
                         [](int row, const TextPane::RowRun &run) { return row < run.firstRow; });
    return *(it - 1);
}

// lineEdgeRow step for step; the walk row by row to the edge ends where the run of rows answering
// the target ends, so it is taken in one move.
int ProbeColumn::search(int target, bool top) const
{
    int y = m_height / 2;
    int step = y;
    for (;;) {
        const int c = runAt(y).offset;
        if (c == target) {
            const TextPane::RowRun &run = runAt(y);
            if (top)
                return y > 0 ? std::max(run.firstRow, 0) : y;
            return y < lowestRow ? std::min(run.lastRow, lowestRow) : y;
        }
        step /= 2;
        if (step == 0)
            return y;
        y += c < target ? step : -step;
    }
}

} // namespace Tandor
