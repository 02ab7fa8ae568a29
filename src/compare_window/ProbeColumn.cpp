#include "compare_window/ProbeColumn.h"

#include <algorithm>
#include <climits>

namespace Tandor {

// The bisection probes the rows that show text only (from their middle, steps summing to less
// than half their number), so the runs are taken down to the last of them.
ProbeColumn::ProbeColumn(const TextPane &pane)
    : m_pane(pane)
    , m_firstRow(pane.firstShownRow())
    , m_lastRow(std::max(pane.lastShownRow(), m_firstRow))
    , m_runs(pane.rowRuns(m_lastRow))
{
    const int afterText = pane.textLength() + 1;
    const TextPane::RowRun &first = runAt(m_firstRow);
    const TextPane::RowRun &last = runAt(m_lastRow);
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
    // The runs are in order, the first starts at row 0 and the last holds m_lastRow.
    auto it =
        std::upper_bound(m_runs.begin(), m_runs.end(), y,
                         [](int row, const TextPane::RowRun &run) { return row < run.firstRow; });
    return *(it - 1);
}

// lineEdgeRow step for step; the walk row by row to the edge ends where the run of rows answering
// the target ends, or at the rows that show text, so it is taken in one move.
int ProbeColumn::search(int target, bool top) const
{
    int step = (m_lastRow - m_firstRow + 1) / 2;
    int y = m_firstRow + step;
    for (;;) {
        const TextPane::RowRun &run = runAt(y);
        if (run.offset == target)
            return top ? std::max(run.firstRow, m_firstRow) : std::min(run.lastRow, m_lastRow);
        step /= 2;
        if (step == 0)
            return y;
        y += run.offset < target ? step : -step;
    }
}

} // namespace Tandor
