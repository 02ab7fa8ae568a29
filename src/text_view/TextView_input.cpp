// Input methods, the focus and the blinking caret.
#include "text_view/TextView.h"

#include <QApplication>
#include <QGuiApplication>
#include <QInputMethod>
#include <QInputMethodEvent>
#include <QScrollBar>
#include <QStyleHints>

namespace Tandor {

void TextView::inputMethodEvent(QInputMethodEvent *event)
{
    if (m_readOnly) {
        event->ignore();
        return;
    }
    if (!event->commitString().isEmpty() || event->replacementLength() > 0) {
        // The replacement is kept within the text, as Qt's own editors keep it: a start before the
        // text begins at its start, a length below zero removes nothing, one beyond the end stops
        // there.
        const qsizetype from =
            std::clamp<qsizetype>(m_caret + event->replacementStart(), 0, m_store.length());
        if (hasSelection()) {
            insertTyped(event->commitString());
        } else {
            const qsizetype removed =
                std::clamp<qsizetype>(event->replacementLength(), 0, m_store.length() - from);
            m_history.breakRun();
            edit(from, removed, event->commitString(),
                 removed == 0 ? EditHistory::Kind::Typing : EditHistory::Kind::Other);
        }
    }
    m_preedit = event->preeditString();
    m_preeditCursor = int(m_preedit.size());
    QList<QTextLayout::FormatRange> formats;
    for (const QInputMethodEvent::Attribute &attribute : event->attributes()) {
        if (attribute.type == QInputMethodEvent::Cursor) {
            m_preeditCursor = attribute.start;
        } else if (attribute.type == QInputMethodEvent::TextFormat) {
            const QTextCharFormat format =
                qvariant_cast<QTextFormat>(attribute.value).toCharFormat();
            if (format.isValid())
                formats.push_back({attribute.start, attribute.length, format});
        }
    }
    const qsizetype line = m_store.lineAt(m_caret);
    m_layouts.setPreedit(line, m_caret - m_store.lineStart(line), m_preedit, formats);
    viewport()->update();
    event->accept();
}

// The input method is asked to commit what it composes, where it composes it; whatever it leaves
// composing is dropped, so nothing is drawn at a place the caret has left.
void TextView::commitPreedit()
{
    if (m_preedit.isEmpty())
        return;
    QGuiApplication::inputMethod()->commit();
    dropPreedit();
}

void TextView::dropPreedit()
{
    if (m_preedit.isEmpty())
        return;
    m_preedit.clear();
    m_preeditCursor = 0;
    m_layouts.setPreedit(-1, 0, QString(), {});
    viewport()->update();
}

QVariant TextView::inputMethodQuery(Qt::InputMethodQuery query) const
{
    auto *self = const_cast<TextView *>(this);
    const qsizetype line = m_store.lineAt(m_caret);
    const qsizetype lineStart = m_store.lineStart(line);
    // The text around the caret: its line, or a window of a very long one.
    const qsizetype window = 1024;
    // The cursor and anchor positions below count from here and must match the surrounding text.
    // On a line starting at 5000 with the caret at 7000, from is 5976 and the cursor position
    // 1024.
    const qsizetype from = std::max(lineStart, m_caret - window);
    const qsizetype to = std::min(m_store.lineEnd(line), m_caret + window);
    switch (query) {
    case Qt::ImEnabled: return !m_readOnly;
    case Qt::ImCursorRectangle: return self->caretRect().translated(viewport()->pos());
    case Qt::ImFont: return font();
    case Qt::ImCursorPosition: return int(m_caret - from);
    // An anchor outside the window, such as one on another line, is reported at the window's
    // nearer edge.
    case Qt::ImAnchorPosition: return int(std::clamp(m_anchor, from, to) - from);
    case Qt::ImSurroundingText: return m_store.mid(from, to - from);
    case Qt::ImCurrentSelection: return selectedText();
    case Qt::ImMaximumTextLength: return QVariant();
    case Qt::ImHints: return int(Qt::ImhMultiLine);
    case Qt::ImReadOnly: return m_readOnly;
    default: return QAbstractScrollArea::inputMethodQuery(query);
    }
}

void TextView::restartBlink()
{
    m_caretShown = true;
    const int flash = QApplication::cursorFlashTime();
    // The flash time covers one full cycle, shown and hidden, hence the half. At 0 or less, or
    // without the focus, the timer stops and the caret stays in its shown state.
    if (hasFocus() && flash > 0)
        m_blink.start(flash / 2, this);
    else
        m_blink.stop();
}

void TextView::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    restartBlink();
    viewport()->update();
}

void TextView::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    m_blink.stop();
    viewport()->update();
}

} // namespace Tandor
