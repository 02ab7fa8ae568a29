#pragma once

#include "compare_window/TextPane.h"

#include <vector>

namespace Tandor {

// What the pane answers down the probe column near its left edge, taken once for the pane as it
// stands (TextPane::rowRuns), and lineEdgeRow's search run on those answers instead of on the pane.
// A line whose start lies before every answer on the rows the bisection can probe is above the
// view: its search always moves up and ends on the same rim row; likewise below. Only the lines
// in between are searched, and each search costs a few lookups in the runs, however far the walk
// to a line's edge goes.
class ProbeColumn
{
public:
    explicit ProbeColumn(const TextPane &pane);

    // lineEdgeRow(pane, line, top) for the pane as it stood when the column was taken.
    int edgeRow(int line, bool top) const;

    // Lines before firstNearLine() all give aboveRow(), lines after lastNearLine() belowRow().
    int firstNearLine() const { return m_firstNearLine; }
    int lastNearLine() const { return m_lastNearLine; }
    int aboveRow() const { return m_aboveRow; }
    int belowRow() const { return m_belowRow; }

private:
    const TextPane::RowRun &runAt(int y) const;
    // The search for the row answering `target`, with its walk to the top or bottom edge.
    int search(int target, bool top) const;

    const TextPane &m_pane;
    // The rows that show text: the only ones probed.
    int m_firstRow;
    int m_lastRow;
    std::vector<TextPane::RowRun> m_runs;
    int m_firstNearLine;
    int m_lastNearLine;
    int m_aboveRow;
    int m_belowRow;
};

} // namespace Tandor
