#include "compare_window/TextPane.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace Tandor {

// Offsets are positions in text(). Two offsets lie outside the text's characters:
//   -1                  the place before the first line: rows above line 0 report it;
//   textLength() + 1    the place after the last line: rows below the last line report it, and
//                       it is the start of every line past the end.
// Keeping both apart from every real line start means that the rim rows above and below the text
// never count as rows of line 0 or of the last line, so those lines' edges are their own rows;
// and a block that stands after the last line (an insertion or deletion at the end) is met on the
// first row below the text, which is where its connector shape belongs.
//
// Every line is one row of fixed height, so the line under a row is arithmetic: the answer is
// the start of the line under the point, whatever x is.
int TextPane::charAtPoint(int, int y) const
{
    const qsizetype line = lineAtY(y - viewport()->y());
    if (line < 0)
        return -1;
    return lineStart(int(std::min<qsizetype>(line, lineCount())));
}

int TextPane::firstShownRow() const
{
    return viewport()->y();
}

int TextPane::lastShownRow() const
{
    return viewport()->y() + viewport()->height() - 1;
}

int TextPane::visibleLineCount() const
{
    return viewport()->height() / std::max(rowHeight(), 1) + 1;
}

// Each line's rows run from its top to the next line's top; the rows above line 0 answer for the
// place before the text, those from the row below the last line on for the place after it.
std::vector<TextPane::RowRun> TextPane::rowRuns(int lastRow) const
{
    std::vector<RowRun> runs;
    const int viewportTop = viewport()->y();
    const int afterText = textLength() + 1;
    const int lines = lineCount();
    const int row = std::max(rowHeight(), 1);
    // The line whose rows hold pane row 0.
    const qsizetype first = lineAtY(-viewportTop);
    auto topRow = [&](qsizetype line) {
        return viewportTop + static_cast<int>(std::lround(lineTop(line)));
    };
    if (first < 0) {
        runs.push_back({0, topRow(0) - 1, -1, -1});
        if (runs.back().lastRow >= lastRow)
            return runs;
    }
    for (qsizetype line = std::max<qsizetype>(first, 0); line < lines; ++line) {
        const int top = std::max(topRow(line), 0);
        runs.push_back({top, topRow(line) + row - 1, int(store().lineStart(line)), int(line)});
        if (runs.back().lastRow >= lastRow)
            return runs;
    }
    runs.push_back({std::max(topRow(lines), 0), INT_MAX, afterText, lines});
    return runs;
}

qreal TextPane::lineTopRow(int line) const
{
    constexpr qreal farAway = 1e6;
    const int reach = visibleLineCount() + 2;
    if (line < topLine() - reach)
        return -farAway;
    if (line > topLine() + reach && line < lineCount())
        return farAway;
    return lineTop(std::min(line, lineCount()));
}

} // namespace Tandor
