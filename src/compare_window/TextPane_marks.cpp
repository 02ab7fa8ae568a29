#include "compare_window/LineNumberArea.h"
#include "compare_window/TextPane.h"

#include <QPaintEvent>
#include <QPainter>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace Tandor {

namespace {

const QColor lineNumberColour(0x99, 0x99, 0x99);
const QColor gutterColour(0xF4, 0xF4, 0xF4);
const QColor gutterEdgeColour(0xDD, 0xDD, 0xDD);
// Room left of the numbers and right of them, before the text.
constexpr int gutterPadLeft = 4;
constexpr int gutterPadRight = 6;

int digitsOf(int count)
{
    int digits = 1;
    for (; count >= 10; count /= 10)
        ++digits;
    return digits;
}

} // namespace

int TextPane::visibleLineCount() const
{
    const int spacing = std::max(fontMetrics().lineSpacing(), 1);
    return viewport()->height() / spacing + 1;
}

void TextPane::setLineNumbersShown(bool shown)
{
    if (shown == m_lineNumbersShown)
        return;
    m_lineNumbersShown = shown;
    updateGutter();
}

int TextPane::gutterWidth() const
{
    return m_lineNumbersShown ? viewportMargins().left() : 0;
}

int TextPane::gutterWidthFor(int lines) const
{
    if (!m_lineNumbersShown)
        return 0;
    const int digits = digitsOf(std::max(lines, 1));
    return gutterPadLeft + digits * fontMetrics().horizontalAdvance(QLatin1Char('9')) +
           gutterPadRight;
}

void TextPane::updateGutter()
{
    setGutterWidth(gutterWidthFor(document()->blockCount()));
}

// A gutter that narrowed would lay out every line of the text again (setGutterWidth), so while a
// text is in the pane its gutter only widens; the next text takes the width it needs.
void TextPane::widenGutter()
{
    const int width = gutterWidthFor(document()->blockCount());
    if (width > viewportMargins().left())
        setGutterWidth(width);
}

// The gutter takes a viewport margin on the left only, so the viewport's rows, and with them
// every line's rows in the pane, stay where they are. A new viewport width makes the document
// drop the layout of every line (and give each line a layout object), so a new text takes its
// width while the pane is empty (prepareGutterFor).
void TextPane::setGutterWidth(int width)
{
    // The font is set while the pane is built, before the gutter exists.
    if (!m_lineNumbers)
        return;
    if (viewportMargins().left() != width)
        setViewportMargins(width, 0, 0, 0);
    m_lineNumbers->setVisible(m_lineNumbersShown);
    const QRect frame = contentsRect();
    m_lineNumbers->setGeometry(frame.left(), frame.top(), width, frame.height());
    m_lineNumbers->update();
}

void TextPane::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // Only the gutter's height follows: its width follows the line count and the font.
    setGutterWidth(viewportMargins().left());
}

// The window sets a pane's font just before it gives the pane a new text (an encoding chosen, a
// file loaded), and the new text takes its gutter width while the pane is empty. Were the gutter
// to follow the font at once, a new width would lay out every line of the old text only for it to
// be dropped; so it follows once the event loop runs, when nothing is left to do for a new text.
void TextPane::changeEvent(QEvent *event)
{
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (!m_inSlices)
                    updateGutter();
            },
            Qt::QueuedConnection);
    }
}

// A block's bounding rectangle stands at (0, 0); only the first visible block's is placed, by
// contentOffset, and the blocks after it follow one another down the view.
QRectF TextPane::textRows(const QTextBlock &block, qreal blockTop) const
{
    const QRectF bounds = blockBoundingRect(block);
    const QTextLayout *layout = block.layout();
    if (!layout || layout->lineCount() == 0)
        return bounds.translated(0, blockTop);
    const qreal top = blockTop + layout->position().y() + layout->lineAt(0).y();
    const QTextLine last = layout->lineAt(layout->lineCount() - 1);
    const qreal bottom = blockTop + layout->position().y() + last.y() + last.height();
    return {bounds.left(), top, bounds.width(), bottom - top};
}

// Lines far above or below the view give a row far outside it.
qreal TextPane::lineTopRow(int line) const
{
    constexpr qreal farAway = 1e6;
    const int reach = visibleLineCount() + 2;
    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    for (int steps = 0; block.blockNumber() > line; ++steps) {
        block = block.previous();
        if (!block.isValid() || steps > reach)
            return -farAway;
        top -= blockBoundingRect(block).height();
    }
    for (int steps = 0; block.blockNumber() < line; ++steps) {
        const QTextBlock next = block.next();
        if (!next.isValid())
            return textRows(block, top).bottom();
        if (steps > reach)
            return farAway;
        top += blockBoundingRect(block).height();
        block = next;
    }
    return textRows(block, top).top();
}

// The numbers stand on the baselines of their lines' text, so they keep to the text's rows
// whatever font each line needed.
void TextPane::paintLineNumbers(QPaintEvent *event)
{
    QPainter painter(m_lineNumbers);
    const QRect area = event->rect();
    painter.fillRect(area, gutterColour);
    painter.setPen(gutterEdgeColour);
    painter.drawLine(m_lineNumbers->width() - 1, area.top(), m_lineNumbers->width() - 1,
                     area.bottom());
    painter.setPen(lineNumberColour);
    painter.setFont(font());
    const int right = m_lineNumbers->width() - gutterPadRight;
    // Gutter rows are viewport rows: both start at the top of the pane's contents.
    QTextBlock block = firstVisibleBlock();
    qreal top = blockBoundingGeometry(block).translated(contentOffset()).top();
    for (; block.isValid() && top <= area.bottom(); block = block.next()) {
        const QRectF rows = textRows(block, top);
        top += blockBoundingRect(block).height();
        if (rows.bottom() < area.top())
            continue;
        const QTextLayout *layout = block.layout();
        const qreal ascent =
            layout->lineCount() > 0 ? layout->lineAt(0).ascent() : fontMetrics().ascent();
        const QString number = QString::number(block.blockNumber() + 1);
        const int x = right - fontMetrics().horizontalAdvance(number);
        painter.drawText(QPointF(x, rows.top() + ascent), number);
    }
}

void TextPane::setLineFrames(std::vector<LineFrame> frames)
{
    if (frames.empty() && m_lineFrames.empty())
        return;
    m_lineFrames = std::move(frames);
    viewport()->update();
}

void TextPane::setTints(std::vector<LineTint> tints)
{
    if (tints.empty() && m_tints.empty())
        return;
    std::stable_sort(tints.begin(), tints.end(), [](const LineTint &a, const LineTint &b) {
        return a.line != b.line ? a.line < b.line : a.start < 0 && b.start >= 0;
    });
    m_tints = std::move(tints);
    viewport()->update();
}

// Walks the blocks in view as the base class does; a span is drawn on each laid-out line of its
// block that it reaches (a cut line's laid-out part ends short of its text).
void TextPane::paintTints(QPainter &painter)
{
    const int width = viewport()->width();
    const qreal bottom = viewport()->height();
    QPointF offset = contentOffset();
    for (QTextBlock block = firstVisibleBlock(); block.isValid() && offset.y() <= bottom;
         block = block.next()) {
        const QRectF rect = blockBoundingRect(block).translated(offset);
        offset.ry() += rect.height();
        if (!block.isVisible())
            continue;
        const int number = block.blockNumber();
        auto it = std::lower_bound(m_tints.begin(), m_tints.end(), number,
                                   [](const LineTint &t, int line) { return t.line < line; });
        const QTextLayout *layout = block.layout();
        for (; it != m_tints.end() && it->line == number; ++it) {
            if (it->start < 0) {
                painter.fillRect(QRectF(0, rect.top(), width, rect.height()), it->colour);
                continue;
            }
            const int end = it->start + it->length;
            for (int i = 0; layout && i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                const int from = std::max(it->start, line.textStart());
                const int to = std::min(end, line.textStart() + line.textLength());
                if (from >= to)
                    continue;
                const qreal x1 = line.cursorToX(from);
                const qreal x2 = line.cursorToX(to);
                const QPointF at = rect.topLeft() + layout->position();
                painter.fillRect(QRectF(at.x() + std::min(x1, x2), at.y() + line.y(),
                                        std::abs(x2 - x1), line.height()),
                                 it->colour);
            }
        }
    }
}

// Rules are two rows high, on either side of the boundary between two lines; frames are one row
// wide, on the first and last rows of their lines.
void TextPane::paintLineFrames(QPainter &painter)
{
    const int width = viewport()->width();
    const int height = viewport()->height();
    for (const LineFrame &frame : m_lineFrames) {
        const int top = static_cast<int>(std::floor(lineTopRow(frame.firstLine)));
        if (frame.lastLine < frame.firstLine) {
            if (top >= -1 && top <= height + 1)
                painter.fillRect(0, top - 1, width, 2, frame.colour);
            continue;
        }
        const int bottom = static_cast<int>(std::ceil(lineTopRow(frame.lastLine + 1))) - 1;
        if (bottom < 0 || top > height)
            continue;
        painter.setPen(QPen(frame.colour, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(QRect(0, top, width - 1, bottom - top));
    }
}

} // namespace Tandor
