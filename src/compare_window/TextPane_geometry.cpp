#include "compare_window/TextPane.h"

#include <QTextBlock>
#include <QTextLayout>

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

// The line is the one whose display rows hold y; it is found by walking from the first visible
// line, so a probe costs at most the number of lines between that line and y. Within the line, x
// picks a character as if the pane were not scrolled sideways: horizontal scrolling moves no line
// up or down, and a probe near the left edge must keep meeting the first character of each line
// whatever the sideways position and however narrow that character is.
int TextPane::charAtPoint(int x, int y) const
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
    const QPointF inBlock(x - viewport()->x() - layout->position().x(),
                          row - blockTop - layout->position().y());
    for (int i = 0; i < layout->lineCount(); ++i) {
        const QTextLine textLine = layout->lineAt(i);
        if (inBlock.y() < textLine.rect().bottom() || i == layout->lineCount() - 1)
            return block.position() + textLine.xToCursor(inBlock.x(), QTextLine::CursorOnCharacter);
    }
    return block.position();
}
