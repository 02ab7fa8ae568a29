// The mouse: selecting by click, drag, double and triple click; dragging the selection out;
// drops of text; the context menu.
#include "text_view/TextView.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStyleHints>

namespace Tandor {

// The pending composition is committed first because that can change the text, and the offset
// under the pointer has to refer to the text as it then stands. The press then settles m_press,
// which decides what later moves and the release do.
void TextView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    commitPreedit();
    m_history.breakRun();
    m_wantedX = -1;
    m_pressPoint = event->position().toPoint();
    m_lastMouse = m_pressPoint;
    const qsizetype offset = offsetAt(event->position());
    // A press just after a double click selects the line.
    if (m_lastDoubleClick.isValid() &&
        m_lastDoubleClick.elapsed() < QApplication::styleHints()->mouseDoubleClickInterval()) {
        // Cleared at once, so a further quick press counts as an ordinary press again instead of
        // selecting the line once more.
        m_lastDoubleClick.invalidate();
        selectLineAt(offset);
        m_press = Press::SelectLines;
        return;
    }
    // A press inside the selection leaves it alone until a move or the release shows whether it is
    // a drag or a click. The end is exclusive: with 5 to 9 selected, a press at offset 9 places
    // the caret.
    if (hasSelection() && offset >= selectionStart() && offset < selectionEnd() &&
        !(event->modifiers() & Qt::ShiftModifier)) {
        m_press = Press::MaybeDrag;
        return;
    }
    setCaret(offset, event->modifiers() & Qt::ShiftModifier);
    m_press = Press::Select;
}

// Qt delivers this in place of the second press, so mousePressEvent does not run for it. The clock
// started here lets the next press recognise a triple click.
void TextView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    selectWordAt(offsetAt(event->position()));
    m_press = Press::SelectWords;
    m_lastDoubleClick.start();
}

// Selects from the character at the offset; at the end of a line there is none, so the selection
// is empty there. The range is also left in m_pressAnchorStart and m_pressAnchorEnd, from which a
// drag by words extends.
void TextView::selectWordAt(qsizetype offset)
{
    const qsizetype line = m_store.lineAt(offset);
    const qsizetype lineEnd = m_store.lineEnd(line);
    qsizetype start = offset;
    qsizetype end = offset;
    if (offset < lineEnd) {
        end = wordBoundary(offset + 1, true);
        start = wordBoundary(end, false);
        // Keeps the clicked character inside the range when the backward search stops after it.
        if (start > offset)
            start = offset;
    }
    m_pressAnchorStart = start;
    m_pressAnchorEnd = end;
    m_anchor = start;
    setCaret(end, true);
}

void TextView::selectLineAt(qsizetype offset)
{
    const qsizetype line = m_store.lineAt(offset);
    const qsizetype start = m_store.lineStart(line);
    // The range runs to the start of the next line, so it takes in the line break; the last line
    // ends with the text.
    const qsizetype end =
        line + 1 < m_store.lineCount() ? m_store.lineStart(line + 1) : m_store.length();
    m_pressAnchorStart = start;
    m_pressAnchorEnd = end;
    m_anchor = start;
    setCaret(end, true);
}

void TextView::mouseMoveEvent(QMouseEvent *event)
{
    // Stored before any early return, as autoScroll() and the timer work from this position rather
    // than from an event.
    m_lastMouse = event->position().toPoint();
    if (!(event->buttons() & Qt::LeftButton) || m_press == Press::None)
        return;
    if (m_press == Press::MaybeDrag) {
        if ((m_lastMouse - m_pressPoint).manhattanLength() < QApplication::startDragDistance())
            return;
        // Reset before exec(), which returns only when the drag is over, so no later move or timer
        // tick goes on selecting.
        m_press = Press::None;
        auto *drag = new QDrag(this);
        drag->setMimeData(mimeForText(selectedText()));
        // Noted before the drag runs, since text and selection may change meanwhile; the removal
        // below happens only if the same text still stands at this place.
        const qsizetype start = selectionStart();
        const qsizetype length = selectionEnd() - start;
        const QString dragged = selectedText();
        const Qt::DropAction action = drag->exec(
            m_readOnly ? Qt::CopyAction : Qt::CopyAction | Qt::MoveAction, Qt::CopyAction);
        // Moved out to another widget: the text leaves this one. A move within the view is made
        // by the drop itself.
        if (action == Qt::MoveAction && drag->target() != viewport() && !m_readOnly &&
            m_store.mid(start, length) == dragged) {
            m_history.breakRun();
            edit(start, length, {}, EditHistory::Kind::Other);
        }
        return;
    }
    autoScroll();
    // A pointer resting outside the viewport sends no moves, so a 50 ms timer keeps the selection
    // growing and the view scrolling until it returns or the button is released.
    if (!viewport()->rect().contains(m_lastMouse)) {
        if (!m_autoScroll.isActive())
            m_autoScroll.start(50, this);
    } else {
        m_autoScroll.stop();
    }
}

void TextView::autoScroll()
{
    const qsizetype offset = offsetAt(m_lastMouse);
    if (m_press == Press::Select) {
        setCaret(offset, true);
    } else if (m_press == Press::SelectWords || m_press == Press::SelectLines) {
        // The select calls below overwrite these two fields with the unit under the pointer, so
        // the unit first pressed is saved here and put back afterwards.
        const qsizetype anchorStart = m_pressAnchorStart;
        const qsizetype anchorEnd = m_pressAnchorEnd;
        if (m_press == Press::SelectWords)
            selectWordAt(offset);
        else
            selectLineAt(offset);
        const qsizetype start = std::min(anchorStart, m_pressAnchorStart);
        const qsizetype end = std::max(anchorEnd, m_pressAnchorEnd);
        // The caret goes to the pointer's side and the anchor to the far end of the pressed unit.
        // With word 10 to 15 pressed, a pointer in word 2 to 6 gives anchor 15 and caret 2; in
        // word 20 to 24, anchor 10 and caret 24.
        const bool backwards = m_pressAnchorStart < anchorStart;
        m_pressAnchorStart = anchorStart;
        m_pressAnchorEnd = anchorEnd;
        m_anchor = backwards ? end : start;
        setCaret(backwards ? start : end, true);
    }
    ensureCaretVisible();
}

void TextView::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_autoScroll.timerId()) {
        if (m_press == Press::None || viewport()->rect().contains(m_lastMouse))
            m_autoScroll.stop();
        else
            autoScroll();
    } else if (event->timerId() == m_blink.timerId()) {
        m_caretShown = !m_caretShown;
        updateCaretRect();
    } else {
        QAbstractScrollArea::timerEvent(event);
    }
}

void TextView::mouseReleaseEvent(QMouseEvent *event)
{
    // The press in the selection never became a drag, so it counts as a click and places the
    // caret.
    if (m_press == Press::MaybeDrag)
        setCaret(offsetAt(event->position()));
    m_press = Press::None;
    m_autoScroll.stop();
    // Middle click inserts the clipboard's selection buffer at the pointer, on platforms that have
    // one.
    if (event->button() == Qt::MiddleButton && !m_readOnly &&
        QApplication::clipboard()->supportsSelection()) {
        const QMimeData *mime = QApplication::clipboard()->mimeData(QClipboard::Selection);
        if (canInsertFrom(mime)) {
            setCaret(offsetAt(event->position()));
            replace(m_caret, 0, textFromMime(mime));
        }
    }
}

// Enabled states are worked out once, as the menu is built, so a menu is made afresh for each
// request.
QMenu *TextView::makeStandardContextMenu()
{
    auto *menu = new QMenu(this);
    auto add = [&](const QString &text, const QKeySequence &keys, bool enabled, auto slot) {
        QAction *action = menu->addAction(text, this, slot);
        action->setShortcut(keys);
        action->setEnabled(enabled);
        return action;
    };
    const bool editable = !m_readOnly;
    add(tr("&Undo"), QKeySequence::Undo, editable && canUndo(), &TextView::undo);
    add(tr("&Redo"), QKeySequence::Redo, editable && canRedo(), &TextView::redo);
    menu->addSeparator();
    add(tr("Cu&t"), QKeySequence::Cut, editable && hasSelection(), &TextView::cut);
    add(tr("&Copy"), QKeySequence::Copy, hasSelection(), &TextView::copy);
    add(tr("&Paste"), QKeySequence::Paste,
        editable && canInsertFrom(QApplication::clipboard()->mimeData()), &TextView::paste);
    add(tr("Delete"), QKeySequence(), editable && hasSelection(),
        [this] { replace(selectionStart(), selectionEnd() - selectionStart(), {}); });
    menu->addSeparator();
    add(tr("Select All"), QKeySequence::SelectAll, !m_store.isEmpty(), &TextView::selectAll);
    return menu;
}

void TextView::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = makeStandardContextMenu();
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TextView::dragEnterEvent(QDragEnterEvent *event)
{
    if (m_readOnly || !canInsertFrom(event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
}

void TextView::dragMoveEvent(QDragMoveEvent *event)
{
    if (m_readOnly || !canInsertFrom(event->mimeData())) {
        event->ignore();
        return;
    }
    // Called before and after the change, so both the old and the new drop position are repainted.
    updateCaretRect();
    m_dropCaret = offsetAt(event->position());
    updateCaretRect();
    event->acceptProposedAction();
}

void TextView::dragLeaveEvent(QDragLeaveEvent *)
{
    updateCaretRect();
    m_dropCaret = -1;
}

void TextView::dropEvent(QDropEvent *event)
{
    updateCaretRect();
    m_dropCaret = -1;
    if (m_readOnly || !canInsertFrom(event->mimeData())) {
        event->ignore();
        return;
    }
    qsizetype at = offsetAt(event->position());
    const QString text = textFromMime(event->mimeData());
    const bool fromHere = event->source() == this;
    // A drop of the view's own selection onto itself, both ends included, is refused for move and
    // copy alike.
    if (fromHere && at >= selectionStart() && at <= selectionEnd()) {
        event->ignore();
        return;
    }
    m_history.breakRun();
    // Removal and insertion are bracketed together, so a move within the view is one step in the
    // history.
    m_history.beginStep();
    if (fromHere && event->dropAction() == Qt::MoveAction) {
        const qsizetype start = selectionStart();
        const qsizetype length = selectionEnd() - start;
        edit(start, length, {}, EditHistory::Kind::Other);
        // Removing the text shifts what follows it: with 10 to 15 selected and a drop at 20, the
        // insertion goes to 15.
        if (at > start)
            at -= length;
    }
    edit(at, 0, text, EditHistory::Kind::Other);
    m_history.endStep();
    m_anchor = at;
    setCaret(at + text.size(), true);
    event->acceptProposedAction();
    // Has to follow acceptProposedAction(), which sets the action to the proposed one. Reporting a
    // copy keeps the drag's source from removing text that was already moved here.
    if (fromHere)
        event->setDropAction(Qt::CopyAction);
    setFocus();
}

} // namespace Tandor
