// Editing: replacements through the edit history, undo and redo, the clipboard and the keys.
#include "text_view/TextView.h"

#include "text_view/LoneSurrogates.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace Tandor {

// The line numbers are taken before the store changes, because afterwards the same offsets may
// fall on other lines. The caret is not placed here: edit, undo and redo do that once this
// returns, so slots of contentsChanged run before the caret has its final place.
void TextView::apply(qsizetype position, qsizetype removed, const QString &inserted)
{
    const qsizetype line = m_store.lineAt(position);
    const bool oneLine = m_store.lineAt(position + removed) == line && !inserted.contains(u'\n') &&
                         !inserted.contains(u'\r');
    if (!m_store.replace(position, removed, inserted))
        return;
    // A CR typed before an LF, or an LF after a CR, joins a line ending with them.
    if (oneLine && m_store.lineAt(position + inserted.size()) == line)
        m_layouts.lineEdited(line, inserted);
    else
        m_layouts.clear();
    // The scroll ranges follow the new text before the signal goes out, so a slot that asks for
    // geometry finds them up to date. A replacement the store refuses has already returned and is
    // not reported.
    updateScrollRanges();
    viewport()->update();
    Q_EMIT contentsChanged(position, removed, inserted.size());
}

// The check subtracts instead of adding, so a huge `removed` cannot overflow. With 10 units of
// text, position 8 and removed 3 give 3 > 2, and position 12 with removed 0 gives 0 > -2; both are
// turned away before the history hears of them.
void TextView::edit(qsizetype position, qsizetype removed, const QString &inserted,
                    EditHistory::Kind kind)
{
    // A range outside the text is no edit; the store would refuse it.
    if (position < 0 || removed < 0 || removed > m_store.length() - position)
        return;
    // Recorded before apply, while the store still holds the units about to go and the caret and
    // anchor still stand where undo must put them back.
    m_history.record({position, m_store.mid(position, removed), inserted, m_caret, m_anchor}, kind);
    apply(position, removed, inserted);
    // An edit ends a run of Up and Down keys; the next one measures its x afresh.
    m_wantedX = -1;
    setCaret(position + inserted.size());
    ensureCaretVisible();
}

// The run is broken on both sides, so that neither the typing before this edit nor the typing
// after it shares its undo step.
void TextView::replace(qsizetype position, qsizetype removed, const QString &inserted)
{
    m_history.breakRun();
    edit(position, removed, inserted, EditHistory::Kind::Other);
    m_history.breakRun();
}

void TextView::insertTyped(const QString &text)
{
    if (hasSelection()) {
        // The selection's removal and the typing are one step, which the typing after it joins.
        m_history.beginStep();
        const qsizetype start = selectionStart();
        edit(start, selectionEnd() - start, {}, EditHistory::Kind::Other);
        // With "ell" of "hello" selected, typing x makes two edits, (1, 3, "") and (1, 0, "x"),
        // which leave "hxo" with the caret at 2. Each edit emits its own contentsChanged, but one
        // undo takes both back.
        edit(start, 0, text, EditHistory::Kind::Typing);
        m_history.endStep();
    } else {
        edit(m_caret, 0, text, EditHistory::Kind::Typing);
    }
}

// A selection is removed as it is, whatever `word` says. Otherwise the range runs from a computed
// start up to the caret, and at offset 0 there is nothing to remove.
void TextView::deleteBackward(bool word)
{
    if (hasSelection()) {
        m_history.breakRun();
        edit(selectionStart(), selectionEnd() - selectionStart(), {}, EditHistory::Kind::Other);
        return;
    }
    if (m_caret == 0)
        return;
    qsizetype from = m_caret - 1;
    if (word) {
        from = wordBoundary(m_caret, false);
    } else if (from > 0) {
        // A CR LF pair and a surrogate pair each go as one. In "a\r\nb" with the caret at 3,
        // `from` is 2, the units there are LF after CR, so `from` becomes 1 and two units are
        // removed. The test for from > 0 keeps the look at from - 1 inside the text.
        const char16_t unit = m_store.at(from);
        const char16_t before = m_store.at(from - 1);
        if ((unit == u'\n' && before == u'\r') ||
            (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(before)))
            --from;
    }
    edit(from, m_caret - from, {}, EditHistory::Kind::Backspace);
}

void TextView::deleteForward(bool word)
{
    if (hasSelection()) {
        m_history.breakRun();
        edit(selectionStart(), selectionEnd() - selectionStart(), {}, EditHistory::Kind::Other);
        return;
    }
    if (m_caret >= m_store.length())
        return;
    // The mirror of deleteBackward: `to` is the end of the range, and it moves one further when
    // the caret stands before a CR LF or a surrogate pair. When the caret is before the last unit,
    // `to` equals the length and there is no unit after it to read.
    qsizetype to = m_caret + 1;
    if (word) {
        to = wordBoundary(m_caret, true);
    } else if (to < m_store.length()) {
        const char16_t unit = m_store.at(m_caret);
        const char16_t after = m_store.at(to);
        if ((unit == u'\r' && after == u'\n') ||
            (QChar::isHighSurrogate(unit) && QChar::isLowSurrogate(after)))
            ++to;
    }
    edit(m_caret, to - m_caret, {}, EditHistory::Kind::Delete);
}

// Because the two texts are swapped, the step holds whatever is not on screen, and the same
// exchange serves undo and the redo that follows it.
void TextView::exchangeWholeText(EditHistory::WholeText &other)
{
    // Measured before the swap: contentsChanged needs the length of the text that goes away.
    const qsizetype removed = m_store.length();
    std::swap(m_store, other.text);
    std::swap(m_ownerState, other.ownerState);
    // The caret's place is given anew by the caller; until then it stands within the text.
    m_caret = m_anchor = 0;
    // Layouts made for the old text's lines mean nothing for the new one.
    m_layouts.clear();
    m_wantedX = -1;
    updateScrollRanges();
    viewport()->update();
    Q_EMIT contentsChanged(0, removed, m_store.length());
}

void TextView::undo()
{
    if (!m_history.canUndo())
        return;
    const auto step = m_history.takeUndo();
    if (step.front().otherText) {
        // The step keeps the text it took away, for redo.
        exchangeWholeText(*step.front().otherText);
        // The anchor is set first and setCaret then keeps it, which brings back the selection as
        // it was before the step.
        m_anchor = std::clamp<qsizetype>(step.front().anchorBefore, 0, m_store.length());
        setCaret(step.front().caretBefore, true);
        ensureCaretVisible();
        Q_EMIT wholeTextExchanged();
        return;
    }
    // Each edit's position counts in the text that the edits before it left, so they are taken
    // back last to first. For a selection "ell" replaced by "x", the x is removed first and "ell"
    // then inserted at the same place. Calling apply and not edit keeps undo itself out of the
    // history.
    for (auto it = step.rbegin(); it != step.rend(); ++it)
        apply(it->position, it->inserted.size(), it->removed);
    // The first edit of a step holds the caret and anchor from before the whole step; those of
    // later edits are places in between.
    m_anchor = step.front().anchorBefore;
    setCaret(step.front().caretBefore, true);
    ensureCaretVisible();
}

void TextView::redo()
{
    if (!m_history.canRedo())
        return;
    const auto step = m_history.takeRedo();
    if (step.front().otherText) {
        exchangeWholeText(*step.front().otherText);
        setCaret(0);
        ensureCaretVisible();
        Q_EMIT wholeTextExchanged();
        return;
    }
    // First to last, as the edits were made, so that each position fits the text it meets.
    for (const EditHistory::Edit &edit : step)
        apply(edit.position, edit.removed.size(), edit.inserted);
    // The caret ends behind the last insertion, as edit left it; after a pure deletion that is the
    // place of the deletion.
    setCaret(step.back().position + step.back().inserted.size());
    ensureCaretVisible();
}

// A lone surrogate (the text keeps a byte its encoding could not decode as one) is no character:
// other programs get U+FFFD in its place.
QMimeData *TextView::mimeForText(const QString &text) const
{
    auto *mime = new QMimeData;
    mime->setText(withLoneSurrogatesReplaced(text));
    return mime;
}

QString TextView::textFromMime(const QMimeData *mime) const
{
    return mime->text();
}

bool TextView::canInsertFrom(const QMimeData *mime) const
{
    // Null counts as nothing to insert, so callers need not test the pointer first.
    return mime && mime->hasText();
}

void TextView::copy()
{
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    if (hasSelection())
        QApplication::clipboard()->setMimeData(mimeForText(selectedText()));
}

void TextView::cut()
{
    if (!hasSelection() || m_readOnly)
        return;
    // The copy comes first, since the edit removes the selection it reads.
    copy();
    m_history.breakRun();
    edit(selectionStart(), selectionEnd() - selectionStart(), {}, EditHistory::Kind::Other);
}

void TextView::paste()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    if (m_readOnly || !canInsertFrom(mime))
        return;
    m_history.breakRun();
    // One replacement covers both cases: without a selection the start is the caret and the
    // removed length is 0, which is a plain insertion.
    edit(selectionStart(), selectionEnd() - selectionStart(), textFromMime(mime),
         EditHistory::Kind::Other);
    m_history.breakRun();
}

// Gives the start of a word going back and the end of a word going forward. In "foo bar", going
// forward from 0 gives 3 and from 3 gives 7; going back from 7 gives 4 and from 4 gives 0.
qsizetype TextView::wordBoundary(qsizetype offset, bool forward) const
{
    const qsizetype line = m_store.lineAt(offset);
    const qsizetype start = m_store.lineStart(line);
    const qsizetype length = m_store.lineLength(line);
    // At a line's edge the next word is across the line ending.
    if (forward && offset >= start + length)
        return line + 1 < m_store.lineCount() ? m_store.lineStart(line + 1) : m_store.length();
    if (!forward && offset <= start)
        return line > 0 ? m_store.lineEnd(line - 1) : 0;
    // Look at a window of the line around the offset: a very long line is never copied whole.
    const qsizetype window = 4096;
    // The window is cut to the line, so the search never runs into a neighbouring line, and one
    // call moves at most 4096 units within a line.
    const qsizetype from = std::max(start, offset - window);
    const qsizetype to = std::min(start + length, offset + window);
    const QString text = m_store.mid(from, to - from);
    QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
    // The finder counts from the window's start, hence offset - from here and from + next on
    // return.
    finder.setPosition(offset - from);
    for (;;) {
        const qsizetype next = forward ? finder.toNextBoundary() : finder.toPreviousBoundary();
        // No boundary is left in the window, so its edge is the answer.
        if (next < 0)
            return forward ? to : from;
        // Stop at the start of a word going back, at the end of one going on.
        const auto reasons = finder.boundaryReasons();
        if ((!forward && (reasons & QTextBoundaryFinder::StartOfItem)) ||
            (forward && (reasons & QTextBoundaryFinder::EndOfItem)))
            return from + next;
    }
}

qsizetype TextView::offsetOnLine(qsizetype line, qreal x)
{
    return m_store.lineStart(line) + m_layouts.columnAt(m_store, line, x);
}

bool TextView::moveByKey(QKeyEvent *event)
{
    struct Move
    {
        QKeySequence::StandardKey move;
        QKeySequence::StandardKey select;
    };
    // The order must match the rows of `moves`: the index of the matching row is cast to this
    // type.
    enum Where {
        Left,
        Right,
        WordLeft,
        WordRight,
        Up,
        Down,
        Home,
        End,
        Top,
        Bottom,
        PageUp,
        PageDown
    };
    static const Move moves[] = {
        {QKeySequence::MoveToPreviousChar, QKeySequence::SelectPreviousChar},
        {QKeySequence::MoveToNextChar, QKeySequence::SelectNextChar},
        {QKeySequence::MoveToPreviousWord, QKeySequence::SelectPreviousWord},
        {QKeySequence::MoveToNextWord, QKeySequence::SelectNextWord},
        {QKeySequence::MoveToPreviousLine, QKeySequence::SelectPreviousLine},
        {QKeySequence::MoveToNextLine, QKeySequence::SelectNextLine},
        {QKeySequence::MoveToStartOfLine, QKeySequence::SelectStartOfLine},
        {QKeySequence::MoveToEndOfLine, QKeySequence::SelectEndOfLine},
        {QKeySequence::MoveToStartOfDocument, QKeySequence::SelectStartOfDocument},
        {QKeySequence::MoveToEndOfDocument, QKeySequence::SelectEndOfDocument},
        {QKeySequence::MoveToPreviousPage, QKeySequence::SelectPreviousPage},
        {QKeySequence::MoveToNextPage, QKeySequence::SelectNextPage},
    };
    int where = -1;
    bool select = false;
    for (int k = 0; k < int(std::size(moves)) && where < 0; ++k) {
        if (event->matches(moves[k].move)) {
            where = k;
        } else if (event->matches(moves[k].select)) {
            where = k;
            select = true;
        }
    }
    if (where < 0)
        return false;

    const qsizetype line = m_store.lineAt(m_caret);
    const qsizetype lineStart = m_store.lineStart(line);
    qsizetype target = m_caret;
    const bool vertical = where == Up || where == Down || where == PageUp || where == PageDown;
    // Measured only when a run of vertical moves begins. Later keys reuse it, so passing through a
    // short line does not pull the caret to the left for good.
    if (vertical && m_wantedX < 0)
        m_wantedX = m_layouts.columnX(m_store, line, m_caret - lineStart);
    switch (Where(where)) {
    case Left:
        // Without Shift, a selection collapses to its start and the caret goes no further; Right
        // does the same with its end.
        target = !select && hasSelection() ? selectionStart() : m_caret - 1;
        if (target > 0 && target < m_caret - 0 && QChar::isLowSurrogate(m_store.at(target)) &&
            QChar::isHighSurrogate(m_store.at(target - 1)))
            --target;
        break;
    case Right: target = !select && hasSelection() ? selectionEnd() : m_caret + 1; break;
    case WordLeft: target = wordBoundary(m_caret, false); break;
    case WordRight: target = wordBoundary(m_caret, true); break;
    case Up:
    case PageUp: {
        const qsizetype rows = where == Up ? 1 : rowsShown();
        if (line == 0) {
            target = 0;
            break;
        }
        const qsizetype to = std::max<qsizetype>(0, line - rows);
        if (where == PageUp)
            setTopLine(topLine() - rows);
        target = offsetOnLine(to, m_wantedX);
        break;
    }
    case Down:
    case PageDown: {
        const qsizetype rows = where == Down ? 1 : rowsShown();
        if (line + 1 >= m_store.lineCount()) {
            target = m_store.length();
            break;
        }
        const qsizetype to = std::min(m_store.lineCount() - 1, line + rows);
        if (where == PageDown)
            setTopLine(topLine() + rows);
        target = offsetOnLine(to, m_wantedX);
        break;
    }
    case Home: target = lineStart; break;
    case End: target = m_store.lineEnd(line); break;
    case Top: target = 0; break;
    case Bottom: target = m_store.length(); break;
    }
    // Put aside and written back after setCaret, so that the kept x outlasts that call; a sideways
    // move drops it.
    const qreal wantedX = m_wantedX;
    // Typing after a caret move starts an undo step of its own.
    m_history.breakRun();
    setCaret(target, select);
    m_wantedX = vertical ? wantedX : -1;
    ensureCaretVisible();
    return true;
}

// The order of the tests matters: moving, selecting all and copying come before the read-only test
// and work in any view, while everything after it changes the text.
void TextView::keyPressEvent(QKeyEvent *event)
{
    if (moveByKey(event))
        return;
    if (event == QKeySequence::SelectAll) {
        selectAll();
    } else if (event == QKeySequence::Copy) {
        copy();
    } else if (m_readOnly) {
        QAbstractScrollArea::keyPressEvent(event);
        return;
    } else if (event == QKeySequence::Cut) {
        cut();
    } else if (event == QKeySequence::Paste) {
        paste();
    } else if (event == QKeySequence::Undo) {
        undo();
    } else if (event == QKeySequence::Redo) {
        redo();
    } else if (event == QKeySequence::DeleteStartOfWord) {
        deleteBackward(true);
    } else if (event == QKeySequence::DeleteEndOfWord) {
        deleteForward(true);
    } else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier)) {
        deleteBackward(false);
    } else if (event == QKeySequence::Delete) {
        deleteForward(false);
    } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The line break does not join the undo step of the typing before it.
        m_history.breakRun();
        insertTyped(QStringLiteral("\n"));
    } else if (event->key() == Qt::Key_Tab || event->key() == Qt::Key_Backtab) {
        // A Tab with a modifier is not typed but passed on; the keypad flag alone does not count
        // as one.
        if (m_tabChangesFocus || (event->modifiers() & ~Qt::KeypadModifier)) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        insertTyped(QStringLiteral("\t"));
    } else {
        const QString text = event->text();
        // Every unit must pass, so a single control character rejects the whole text. Surrogates
        // are let in by name, since isPrint is false for each half of a pair.
        const bool printable =
            !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
                return c.isPrint() || c == u'\t' || c.isSurrogate();
            });
        if (!printable || (event->modifiers() & Qt::ControlModifier)) {
            QAbstractScrollArea::keyPressEvent(event);
            return;
        }
        insertTyped(text);
    }
    // Reached by keys handled here even if they changed nothing, such as Backspace at the start of
    // the text.
    event->accept();
}

} // namespace Tandor
