#include "compare_window/TextPane.h"

#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Tandor {

// Offsets are positions in text(): block i of the document is line i, and its position is the
// offset of its first character because text() joins the lines with one LF each.
//
// Two offsets lie outside the text's characters:
//   -1                  the place before the first line: rows above line 0 report it;
//   characterCount()    the text's length + 1, the place after the last line: rows below the
//                       last line report it, and it is the start of every line past the end.
// Keeping both apart from every real line start means that the rim rows above and below the text
// never count as rows of line 0 or of the last line, so those lines' edges are their own rows;
// and a block that stands after the last line (an insertion or deletion at the end) is met on the
// first row below the text, which is where its connector shape belongs.

int TextPane::lineStart(int line) const
{
    if (line < 0)
        return -1;
    const QTextBlock block = document()->findBlockByNumber(line);
    if (!block.isValid())
        return document()->characterCount();
    return block.position();
}

// The answer is the start of the line under the point, whatever x is. The window asks only which
// line lies under a point; resolving the column as well would make the answer at a probe column
// near the left edge depend on the width of the line's first character and on how far the pane is
// scrolled sideways, and then the rows of a line would no longer all give the line's start.
// The line is found by walking from the first visible line, so a probe costs at most the number of
// lines between that line and y. A block's rows outside its text line (the document margin under
// the last line) count as the place after the text.
int TextPane::charAtPoint(int, int y) const
{
    const qreal row = y - viewport()->y();
    QTextBlock block = firstVisibleBlock();
    qreal blockTop = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (row < blockTop) {
        block = block.previous();
        if (!block.isValid())
            return -1;
        blockTop -= blockBoundingRect(block).height();
    }
    for (;;) {
        const qreal blockBottom = blockTop + blockBoundingRect(block).height();
        if (row < blockBottom)
            break;
        block = block.next();
        if (!block.isValid())
            return document()->characterCount();
        blockTop = blockBottom;
    }

    const QTextLayout *layout = block.layout();
    if (layout->lineCount() > 0) {
        const qreal textTop = blockTop + layout->position().y() + layout->lineAt(0).y();
        const QTextLine last = layout->lineAt(layout->lineCount() - 1);
        const qreal textBottom = blockTop + layout->position().y() + last.y() + last.height();
        if (row < textTop)
            return block.previous().isValid() ? block.previous().position() : -1;
        if (row >= textBottom)
            return block.next().isValid() ? block.next().position() : document()->characterCount();
    }
    return block.position();
}

int TextPane::firstShownRow() const
{
    return viewport()->y();
}

int TextPane::lastShownRow() const
{
    return viewport()->y() + viewport()->height() - 1;
}

int TextPane::textLength() const
{
    if (!m_setText.isNull())
        return static_cast<int>(m_setText.size());
    // The rest of a cut line is not in the document.
    if (m_hasCutLines)
        return static_cast<int>(documentText().size());
    // text() holds every character of the document but its final paragraph end.
    return document()->characterCount() - 1;
}

// The same walk as charAtPoint's, done once for a range of rows: each block's rows are split where
// its text line begins and ends, rows above the text line answering for the block before and rows
// below it for the block after, and the answers are gathered into runs. A row r lies below a
// boundary b exactly when r < ceil(b).
std::vector<TextPane::RowRun> TextPane::rowRuns(int lastRow) const
{
    std::vector<RowRun> runs;
    const int viewportTop = viewport()->y();
    const int afterText = document()->characterCount();
    const int lineCount = document()->blockCount();
    // Appends the answer `offset` (of line `line`) for pane rows from `from` (real, in viewport
    // rows) on; returns false once the run holding lastRow is complete.
    auto add = [&](qreal from, int offset, int line) {
        const int first = std::max(static_cast<int>(std::ceil(from)) + viewportTop, 0);
        // A run that the new answer starts on or before has no row of its own.
        while (!runs.empty() && first <= runs.back().firstRow)
            runs.pop_back();
        if (!runs.empty() && runs.back().offset == offset)
            return true;
        if (!runs.empty()) {
            runs.back().lastRow = first - 1;
            if (runs.back().lastRow >= lastRow)
                return false;
        }
        runs.push_back(RowRun{first, INT_MAX, offset, line});
        return true;
    };

    const qreal firstRow = -viewportTop;
    QTextBlock block = firstVisibleBlock();
    qreal blockTop = blockBoundingGeometry(block).translated(contentOffset()).top();
    while (firstRow < blockTop) {
        const QTextBlock previous = block.previous();
        if (!previous.isValid())
            break;
        block = previous;
        blockTop -= blockBoundingRect(block).height();
    }
    if (firstRow < blockTop && !add(firstRow, -1, -1))
        return runs;

    for (; block.isValid(); block = block.next()) {
        const qreal blockBottom = blockTop + blockBoundingRect(block).height();
        const QTextBlock previous = block.previous();
        const QTextBlock next = block.next();
        const int own = block.position();
        const int before = previous.isValid() ? previous.position() : -1;
        const int after = next.isValid() ? next.position() : afterText;
        const int lineBefore = previous.isValid() ? previous.blockNumber() : -1;
        const int lineAfter = next.isValid() ? next.blockNumber() : lineCount;
        const int line = block.blockNumber();

        const QTextLayout *layout = block.layout();
        if (layout->lineCount() > 0) {
            const qreal textTop = blockTop + layout->position().y() + layout->lineAt(0).y();
            const QTextLine last = layout->lineAt(layout->lineCount() - 1);
            const qreal textBottom = blockTop + layout->position().y() + last.y() + last.height();
            // Rows [blockTop, textTop): the block before; [textTop, textBottom): this block;
            // [max(textTop, textBottom), blockBottom): the block after.
            const qreal ownFrom = std::max(blockTop, textTop);
            const qreal afterFrom = std::max(ownFrom, textBottom);
            if (blockTop < std::min(textTop, blockBottom) && !add(blockTop, before, lineBefore))
                return runs;
            if (ownFrom < std::min(textBottom, blockBottom) && !add(ownFrom, own, line))
                return runs;
            if (afterFrom < blockBottom && !add(afterFrom, after, lineAfter))
                return runs;
        } else if (blockTop < blockBottom && !add(blockTop, own, line)) {
            return runs;
        }
        blockTop = blockBottom;
    }
    // The place after the text runs on for ever.
    if (add(blockTop, afterText, lineCount))
        runs.back().lastRow = INT_MAX;
    return runs;
}

} // namespace Tandor
