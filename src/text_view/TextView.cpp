/*
 * Shows a TextStore in a scroll area whose vertical bar counts lines and whose horizontal bar
 * counts pixels, and paints only the exposed lines. lineTop and unitX take a place in the text to
 * the viewport, lineAtY and offsetAt take a point back, and all of them go by the scroll bars and
 * the margin. A new or swapped text first ends any composition, then clears the layouts, resets
 * the scrolling and emits textReplaced. setCaret moves the caret, repaints what changed and tells
 * the input method and the listeners.
 */
#include "text_view/TextView.h"

#include "text_view/BackgroundRelease.h"
#include "text_view/TextViewAccessible.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethod>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>

#include <algorithm>
#include <cmath>
#include <utility>

namespace Tandor {

TextView::TextView(QWidget *parent)
    : QAbstractScrollArea(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled);
    // Qt may join waiting key presses into one event, so an event's text can hold more than one
    // character.
    setAttribute(Qt::WA_KeyCompression);
    setFocusPolicy(Qt::StrongFocus);
    setAcceptDrops(true);
    viewport()->setCursor(Qt::IBeamCursor);
    // Qt fills the viewport with the Base colour before paintEvent, which draws only on top of it.
    viewport()->setAutoFillBackground(true);
    viewport()->setBackgroundRole(QPalette::Base);
    // Comes before updateScrollRanges(), which measures lines with m_layouts.
    m_layouts.setFont(font());
    verticalScrollBar()->setSingleStep(1);
    updateScrollRanges();
    makeAccessible(this);
}

TextView::~TextView() = default;

// A big text replaced is freed in the background: the view goes on with the new one at once.
void TextView::setStore(TextStore store)
{
    // Whole texts the history kept may be big too.
    if (m_history.canUndo() || m_history.canRedo())
        releaseInBackground(std::exchange(m_history, EditHistory()));
    showStore(std::move(store));
}

void TextView::replaceStore(TextStore store)
{
    // With no edits and no replacement to undo, there is nothing worth bringing back, so the
    // history goes with the old text.
    if (!hasEdits() && !m_history.undoesReplacement()) {
        setStore(std::move(store));
        return;
    }
    // Must happen before showStore(), which resets the caret, the anchor and the owner's state.
    // The exchange leaves m_store empty, so showStore() finds no old text to release.
    if (hasEdits()) {
        // The edited text is kept whole in the step, and the step's caret is the one it had.
        m_history.recordReplacement(
            {std::exchange(m_store, TextStore()), std::exchange(m_ownerState, nullptr)}, m_caret,
            m_anchor);
    } else {
        // No edit since the last replacement: the new text takes the place of the text that
        // replacement brought, and Undo still brings back the edited text before it.
        m_history.dropRedo();
    }
    showStore(std::move(store));
}

void TextView::showStore(TextStore store)
{
    // What the input method composes belongs to the text that goes.
    if (!m_preedit.isEmpty()) {
        // Both sides let go of the composition, the platform's input method and the view, while
        // the old text is still in place.
        QGuiApplication::inputMethod()->reset();
        dropPreedit();
    }
    TextStore old = std::exchange(m_store, std::move(store));
    m_ownerState.reset();
    // A smaller text is freed right here, when `old` goes out of scope.
    if (old.length() >= backgroundReleaseSize)
        releaseInBackground(std::move(old));
    // Layouts and caret are reset before the scroll bars: a changed value leads to
    // scrollContentsBy(), which measures lines and looks up the caret in the new store.
    m_layouts.clear();
    m_caret = m_anchor = 0;
    m_wantedX = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    updateScrollRanges();
    viewport()->update();
    updateMicroFocus();
    Q_EMIT textReplaced();
}

void TextView::swapTexts(TextView &other)
{
    for (TextView *view : {this, &other}) {
        if (!view->m_preedit.isEmpty()) {
            QGuiApplication::inputMethod()->reset();
            view->dropPreedit();
        }
    }
    // Store, history, owner's state, caret and anchor change places in both views before either
    // emits textReplaced, so a listener that looks at both finds each text with its own caret.
    std::swap(m_store, other.m_store);
    std::swap(m_history, other.m_history);
    std::swap(m_ownerState, other.m_ownerState);
    std::swap(m_caret, other.m_caret);
    std::swap(m_anchor, other.m_anchor);
    for (TextView *view : {this, &other}) {
        view->m_layouts.clear();
        view->m_wantedX = -1;
        view->verticalScrollBar()->setValue(0);
        view->horizontalScrollBar()->setValue(0);
        view->updateScrollRanges();
        view->viewport()->update();
        view->updateMicroFocus();
        Q_EMIT view->textReplaced();
    }
}

void TextView::setReadOnly(bool readOnly)
{
    m_readOnly = readOnly;
    // Without this attribute Qt sends the view no input method events, so nothing can be composed
    // in a read-only text. The repaint hides or shows the caret.
    setAttribute(Qt::WA_InputMethodEnabled, !readOnly);
    viewport()->update();
}

void TextView::setTextMargin(int margin)
{
    m_margin = margin;
    // The margin takes room from the lines, so how far the view scrolls sideways changes with it.
    updateScrollRanges();
    viewport()->update();
}

void TextView::setTabStopDistance(qreal distance)
{
    m_layouts.setTabStopDistance(distance);
    viewport()->update();
}

void TextView::setStandIns(LineLayouts::StandIn standIn, const QColor &text,
                           const QColor &background)
{
    m_layouts.setStandIns(std::move(standIn), text, background);
    viewport()->update();
}

qsizetype TextView::topLine() const
{
    return verticalScrollBar()->value();
}

void TextView::setTopLine(qsizetype line)
{
    // Clamped before the cast to int, so a huge line number stops at the bar's maximum instead of
    // wrapping.
    const int value = int(std::clamp<qsizetype>(line, 0, verticalScrollBar()->maximum()));
    verticalScrollBar()->setValue(value);
}

int TextView::topLineRow() const
{
    return topLine() == 0 ? m_margin : 0;
}

qreal TextView::lineTop(qsizetype line) const
{
    return topLineRow() + qreal(line - topLine()) * rowHeight();
}

qsizetype TextView::lineAtY(qreal y) const
{
    // Rounds down, not towards zero: with a margin of 4 and rows of 20, y = 2 gives row -1 and so
    // the answer -1, above the text. Below the text the answer is lineCount(), one past the last
    // line.
    const qreal row = std::floor((y - topLineRow()) / rowHeight());
    if (row + qreal(topLine()) < 0)
        return -1;
    return std::min<qsizetype>(qsizetype(row) + topLine(), m_store.lineCount());
}

int TextView::rowsShown() const
{
    // A row shown in part is not counted. The answer is at least 1, even before the view has a
    // height.
    return std::max(1, viewport()->height() / std::max(1, rowHeight()));
}

qreal TextView::unitX(qsizetype line, qsizetype column)
{
    return m_margin - horizontalScrollBar()->value() + m_layouts.columnX(m_store, line, column);
}

qsizetype TextView::offsetAt(QPointF point)
{
    const qsizetype line = lineAtY(point.y());
    if (line < 0)
        return 0;
    if (line >= m_store.lineCount())
        return m_store.length();
    // Undoes what unitX() adds, the margin and the sideways scroll, to get an x within the line.
    const qreal x = point.x() - m_margin + horizontalScrollBar()->value();
    return m_store.lineStart(line) + m_layouts.columnAt(m_store, line, x);
}

void TextView::updateScrollRanges()
{
    const int rows = rowsShown();
    QScrollBar *vertical = verticalScrollBar();
    const qsizetype maximum = std::max<qsizetype>(0, m_store.lineCount() - rows);
    // 100 lines with 30 rows give a maximum of 70, so the last page is full. This comes before the
    // widths because a smaller range can lower the bar's value and with it topLine().
    vertical->setRange(0, int(std::min<qsizetype>(maximum, INT_MAX)));
    vertical->setPageStep(rows);

    // The widest line on screen, or the estimate of a long one, sets how far the view scrolls
    // sideways; lines never shown cost nothing.
    qreal widest = 0;
    const qsizetype last = std::min(m_store.lineCount() - 1, topLine() + rows);
    for (qsizetype line = topLine(); line <= last; ++line)
        widest = std::max(widest, m_layouts.lineWidth(m_store, line));
    QScrollBar *horizontal = horizontalScrollBar();
    const qreal room = viewport()->width() - 2 * m_margin - m_layouts.averageWidth();
    const qreal needed = std::min<qreal>(widest - room, INT_MAX);
    // Never less than the present value, so scrolling down to shorter lines does not make the view
    // jump sideways.
    horizontal->setRange(0,
                         std::max(horizontal->value(), int(std::max<qreal>(0, std::ceil(needed)))));
    horizontal->setPageStep(std::max(1, viewport()->width()));
    horizontal->setSingleStep(std::max(1, int(m_layouts.averageWidth() * 2)));
}

void TextView::scrollContentsBy(int dx, int dy)
{
    // Only a move up or down brings other lines on screen, with other widths. A sideways move
    // needs no more than the repaint below.
    if (dy != 0) {
        updateScrollRanges();
        Q_EMIT topLineChanged(topLine());
        Q_EMIT shownLinesChanged();
    }
    Q_UNUSED(dx);
    updateCaretRect();
    viewport()->update();
    // The caret moved on screen: the input method's candidate window goes with it.
    updateMicroFocus(Qt::ImCursorRectangle);
}

void TextView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRanges();
    Q_EMIT shownLinesChanged();
}

void TextView::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        m_layouts.setFont(font());
        updateScrollRanges();
        viewport()->update();
        // Rows of another height show other lines.
        Q_EMIT shownLinesChanged();
    }
}

// Does nothing here. paintEvent calls it before the lines are drawn, and paintOverText after them
// but before the caret. When no line is exposed, the first line passed is greater than the last.
void TextView::paintUnderText(QPainter &, qsizetype, qsizetype) {}

void TextView::paintOverText(QPainter &, qsizetype, qsizetype) {}

void TextView::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    const QRect exposed = event->rect();
    const qsizetype first = std::max<qsizetype>(0, lineAtY(exposed.top()));
    const qsizetype last = std::min(m_store.lineCount() - 1, lineAtY(exposed.bottom()));
    paintUnderText(painter, first, last);
    for (qsizetype line = first; line <= last; ++line)
        paintLine(painter, line, lineTop(line), exposed);
    paintOverText(painter, first, last);

    const bool showCaret = hasFocus() && m_caretShown && !m_readOnly;
    // The place of a drop is shown whatever the focus, the blinking or the read-only state.
    if (showCaret || m_dropCaret >= 0)
        painter.fillRect(caretRect(), palette().text());
    m_layouts.trim(topLine() - rowsShown(), topLine() + 2 * rowsShown());
}

void TextView::paintLine(QPainter &painter, qsizetype line, qreal top, const QRect &exposed)
{
    const qreal scroll = horizontalScrollBar()->value();
    // The exposed strip in the line's own coordinates, so that only the pieces of a long line that
    // touch it are asked for.
    const qreal left = exposed.left() - m_margin + scroll;
    const qreal right = exposed.right() - m_margin + scroll;
    const qsizetype start = m_store.lineStart(line);
    // One more than the line's length stands for its line ending. For a line at offset 10 with 5
    // units, a selection from 12 to 30 becomes 2 to 6, and the 6 says that it goes on past the
    // end.
    const qsizetype selFrom =
        std::clamp(selectionStart() - start, qsizetype(0), m_store.lineLength(line) + 1);
    const qsizetype selTo =
        std::clamp(selectionEnd() - start, qsizetype(0), m_store.lineLength(line) + 1);
    for (LineLayouts::Piece *piece : m_layouts.pieces(m_store, line, left, right)) {
        QList<QTextLayout::FormatRange> selections;
        // The 1 added to the piece's length lets through an empty line, or a selection that begins
        // at the line's very end, which have no selected units but still show the selected line
        // ending.
        if (selTo > selFrom && selTo > piece->from &&
            selFrom < piece->from + piece->layout.text().size() + 1) {
            QTextCharFormat format;
            format.setBackground(palette().brush(QPalette::Highlight));
            format.setForeground(palette().brush(QPalette::HighlightedText));
            const qsizetype from = std::max(selFrom, piece->from) - piece->from;
            const qsizetype to =
                std::min(selTo, piece->from + piece->layout.text().size()) - piece->from;
            selections.push_back({int(from), int(to - from), format});
            // A selection that goes on past the line's end covers a space's width there.
            if (selTo > m_store.lineLength(line) && to == piece->layout.text().size()) {
                const QTextLine textLine = piece->layout.lineAt(0);
                const qreal endX = m_margin - scroll + piece->x +
                                   (textLine.isValid() ? textLine.naturalTextWidth() : 0);
                painter.fillRect(QRectF(endX, top, m_layouts.averageWidth(), rowHeight()),
                                 palette().brush(QPalette::Highlight));
            }
        }
        piece->layout.draw(&painter, QPointF(m_margin - scroll + piece->x, top), selections);
    }
}

QRectF TextView::caretRect()
{
    const qsizetype at = m_dropCaret >= 0 ? m_dropCaret : m_caret;
    const qsizetype line = m_store.lineAt(at);
    qsizetype column = at - m_store.lineStart(line);
    qreal x = unitX(line, column);
    // Composed text is not in the store, so the caret's x is read from the laid-out piece: column
    // 7 with m_preeditCursor 2 is position 9 of a piece that starts at 0. A drop caret ignores the
    // composition.
    if (!m_preedit.isEmpty() && m_dropCaret < 0) {
        LineLayouts::Piece &piece = m_layouts.pieceAt(m_store, line, column);
        const QTextLine textLine = piece.layout.lineAt(0);
        if (textLine.isValid())
            x = m_margin - horizontalScrollBar()->value() + piece.x +
                textLine.cursorToX(int(column - piece.from) + m_preeditCursor);
    }
    // A whole x keeps the caret, one pixel wide, from being spread over two columns.
    return QRectF(std::floor(x), lineTop(line), 1, rowHeight());
}

void TextView::updateCaretRect()
{
    viewport()->update(caretRect().toAlignedRect().adjusted(-2, 0, 2, 0));
}

void TextView::ensureCaretVisible()
{
    const qsizetype line = m_store.lineAt(m_caret);
    if (line < topLine())
        setTopLine(line);
    else if (line >= topLine() + rowsShown())
        setTopLine(line - rowsShown() + 1);
    ensureColumnVisible(line, m_caret - m_store.lineStart(line));
}

void TextView::ensureColumnVisible(qsizetype line, qsizetype column)
{
    const qreal x = m_layouts.columnX(m_store, line, column);
    QScrollBar *horizontal = horizontalScrollBar();
    const qreal width = viewport()->width() - 2 * m_margin;
    if (x < horizontal->value()) {
        // Leaves the caret a quarter of the width from the left edge, and the branch below three
        // quarters, so the next few moves need no scrolling. With width 400, x = 1000 scrolls to
        // 700.
        horizontal->setValue(int(std::max<qreal>(0, x - width / 4)));
    } else if (x > horizontal->value() + width - 2) {
        // The range knows only the widths measured so far; without a larger maximum setValue()
        // would stop short of the caret.
        if (horizontal->maximum() < x)
            horizontal->setMaximum(int(std::min<qreal>(x, INT_MAX)));
        horizontal->setValue(int(std::min<qreal>(x - width * 3 / 4, INT_MAX)));
    }
}

void TextView::setCaret(qsizetype offset, bool keepAnchor)
{
    offset = std::clamp<qsizetype>(offset, 0, m_store.length());
    // Never between a CR and its LF, nor inside a surrogate pair.
    if (offset > 0 && offset < m_store.length()) {
        const char16_t before = m_store.at(offset - 1);
        const char16_t after = m_store.at(offset);
        // The caret goes on in the direction it was moving: in "ab\r\nc", offset 3 becomes 4 when
        // coming from 2, and 2 when coming from 4. Always stepping back would hold a caret that
        // moves right by one unit before the pair.
        if ((before == u'\r' && after == u'\n') ||
            (QChar::isHighSurrogate(before) && QChar::isLowSurrogate(after)))
            offset = offset > m_caret ? offset + 1 : offset - 1;
    }
    const bool hadSelection = hasSelection();
    // Called before and after the move, so that both the old and the new place are repainted.
    updateCaretRect();
    m_caret = offset;
    if (!keepAnchor)
        m_anchor = offset;
    restartBlink();
    updateCaretRect();
    // The input method follows the caret (its candidate window, the text around it).
    updateMicroFocus();
    // A selection that appears, changes or goes can touch any line on screen, so the two caret
    // places are not enough.
    if (hadSelection || hasSelection())
        viewport()->update();
    // Only platforms with a separate selection clipboard get the text; an empty selection leaves
    // what is there.
    if (hasSelection() && QApplication::clipboard()->supportsSelection())
        QApplication::clipboard()->setMimeData(mimeForText(selectedText()), QClipboard::Selection);
    Q_EMIT caretMoved(m_caret);
}

void TextView::selectAll()
{
    // The anchor is set first and then kept, so the caret ends up at the end of the text.
    m_anchor = 0;
    setCaret(m_store.length(), true);
}

QString TextView::selectedText() const
{
    return m_store.mid(selectionStart(), selectionEnd() - selectionStart());
}

bool TextView::event(QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Editing keys belong to the view while it has the focus, before any shortcut of the
        // window that holds it.
        auto *key = static_cast<QKeyEvent *>(event);
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
                           !key->text().isEmpty() && key->text().front().isPrint();
        if (key == QKeySequence::Copy || key == QKeySequence::Cut || key == QKeySequence::Paste ||
            key == QKeySequence::Undo || key == QKeySequence::Redo ||
            key == QKeySequence::SelectAll || (plain && !m_readOnly)) {
            // Accepting the override makes Qt deliver the key as an ordinary key press instead of
            // a shortcut. Printable keys are claimed only while the text can be edited.
            event->accept();
            return true;
        }
    } else if (event->type() == QEvent::KeyPress) {
        // Tab is text here, not a move to the next control.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Tab && !m_readOnly && !m_tabChangesFocus &&
            !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
            // Called directly because the base class's event() would use Tab to move the focus.
            // With Ctrl or Alt, in a read-only view or with m_tabChangesFocus set, it still does
            // its usual work.
            keyPressEvent(key);
            return true;
        }
    }
    return QAbstractScrollArea::event(event);
}

} // namespace Tandor
