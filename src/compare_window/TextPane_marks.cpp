#include "compare_window/LineNumberArea.h"
#include "compare_window/TextPane.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace Tandor {

namespace {

const QColor lineNumberColour(0x99, 0x99, 0x99);
const QColor gutterColour(0xF4, 0xF4, 0xF4);
const QColor gutterEdgeColour(0xDD, 0xDD, 0xDD);
const QColor noteColour(0x80, 0x50, 0x00);
const QColor noteBackground(255, 250, 230);
const QColor noteEdge(240, 176, 0);
// Room left of the numbers and right of them, before the text.
constexpr int gutterPadLeft = 4;
constexpr int gutterPadRight = 6;

int digitsOf(qsizetype count)
{
    int digits = 1;
    for (; count >= 10; count /= 10)
        ++digits;
    return digits;
}

} // namespace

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

int TextPane::gutterWidthFor(qsizetype lines) const
{
    if (!m_lineNumbersShown)
        return 0;
    const int digits = digitsOf(std::max<qsizetype>(lines, 1));
    return gutterPadLeft + digits * fontMetrics().horizontalAdvance(QLatin1Char('9')) +
           gutterPadRight;
}

void TextPane::updateGutter()
{
    setGutterWidth(gutterWidthFor(lineCount()));
}

// While a text is in the pane its gutter only widens, so that the text does not move sideways as
// lines come and go; the next text takes the width it needs.
void TextPane::widenGutter()
{
    const int width = gutterWidthFor(lineCount());
    if (width > viewportMargins().left())
        setGutterWidth(width);
}

// The gutter takes a viewport margin on the left only, so the viewport's rows, and with them
// every line's rows in the pane, stay where they are.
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
    TextView::resizeEvent(event);
    // Only the gutter's height follows: its width follows the line count and the font.
    setGutterWidth(viewportMargins().left());
}

void TextPane::changeEvent(QEvent *event)
{
    TextView::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateGutter();
}

// The numbers stand on the baselines of their lines' text.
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
    const qsizetype first = std::max<qsizetype>(lineAtY(area.top()), 0);
    const qsizetype last = std::min<qsizetype>(lineAtY(area.bottom()), lineCount() - 1);
    for (qsizetype line = first; line <= last; ++line) {
        const QString number = QString::number(line + 1);
        const int x = right - fontMetrics().horizontalAdvance(number);
        painter.drawText(QPointF(x, lineTop(line) + rowAscent()), number);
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

void TextPane::setLineNotes(std::vector<LineNote> notes)
{
    if (notes.empty() && m_lineNotes.empty())
        return;
    m_lineNotes = std::move(notes);
    viewport()->update();
}

void TextPane::setUnderlay(Underlay underlay)
{
    m_underlay = std::move(underlay);
    viewport()->update();
}

void TextPane::paintUnderText(QPainter &painter, qsizetype firstLine, qsizetype lastLine)
{
    const int width = viewport()->width();
    auto it = std::lower_bound(m_tints.begin(), m_tints.end(), firstLine,
                               [](const LineTint &t, qsizetype line) { return t.line < line; });
    for (; it != m_tints.end() && it->line <= lastLine; ++it) {
        const qreal top = lineTop(it->line);
        if (it->start < 0) {
            painter.fillRect(QRectF(0, top, width, rowHeight()), it->colour);
            continue;
        }
        const qsizetype length = store().lineLength(it->line);
        const qsizetype from = std::min<qsizetype>(it->start, length);
        const qsizetype to = std::min<qsizetype>(it->start + it->length, length);
        if (from >= to)
            continue;
        const qreal x1 = unitX(it->line, from);
        const qreal x2 = unitX(it->line, to);
        painter.fillRect(QRectF(std::min(x1, x2), top, std::abs(x2 - x1), rowHeight()), it->colour);
    }
    if (m_underlay)
        m_underlay(painter, firstLine, lastLine);
}

// Rules are two rows high, on either side of the boundary between two lines; frames are one row
// wide, on the first and last rows of their lines.
void TextPane::paintOverText(QPainter &painter, qsizetype, qsizetype)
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
    if (m_lineNotes.empty())
        return;
    QFont small = font();
    small.setItalic(true);
    if (small.pointSizeF() > 0)
        small.setPointSizeF(small.pointSizeF() * 0.85);
    painter.setFont(small);
    const QFontMetrics metrics(small);
    for (const LineNote &note : m_lineNotes) {
        const int top = static_cast<int>(std::floor(lineTopRow(note.line)));
        if (top + rowHeight() < 0 || top > height)
            continue;
        const int boxWidth = std::min(metrics.boundingRect(note.text).width() + 12, width - 2);
        const QRect box(width - boxWidth - 2, top, boxWidth, rowHeight() - 1);
        painter.setPen(noteEdge);
        painter.setBrush(noteBackground);
        painter.drawRect(box);
        painter.setPen(noteColour);
        painter.drawText(box, Qt::AlignCenter, note.text);
    }
}

} // namespace Tandor
