/*
 * Presents a TextView to assistive technology through Qt's accessible text interfaces. Queries
 * read the view's store and caret at the time of the call, while changes go back through setCaret
 * and replace, so they take the same path as the owner's own. The queries for text at, before and
 * after an offset share pieceAt, which finds the boundaries, and textOf, which returns the text
 * with its offsets. makeAccessible, called from the view's constructor, registers the factory and
 * turns the view's signals into accessibility events.
 */
#include "text_view/TextViewAccessible.h"

#include "text_view/TextView.h"

#include <QScrollBar>
#include <QTextBoundaryFinder>

#include <algorithm>

namespace Tandor {

namespace {

using Range = std::pair<qsizetype, qsizetype>;

// Line `line` with its line ending, as a range of the text.
Range lineRange(const TextStore &store, qsizetype line)
{
    // The last line has no successor to end it, so it runs to the end of the text: "ab", LF, "cd"
    // gives 0 to 3 and 3 to 5.
    const qsizetype end = line + 1 < store.lineCount() ? store.lineStart(line + 1) : store.length();
    return {store.lineStart(line), end};
}

// The piece of the given kind that holds `offset` (0 <= offset < length): a character (a surrogate
// pair whole), a word or the space between words within its line, or its line. Paragraphs and
// sentences are lines: the text has no other structure.
Range pieceAt(const TextStore &store, qsizetype offset, QAccessible::TextBoundaryType type)
{
    switch (type) {
    case QAccessible::CharBoundary: {
        const bool pair = QChar::isHighSurrogate(store.at(offset)) && offset + 1 < store.length() &&
                          QChar::isLowSurrogate(store.at(offset + 1));
        return {offset, offset + (pair ? 2 : 1)};
    }
    case QAccessible::WordBoundary: {
        const qsizetype line = store.lineAt(offset);
        const qsizetype start = store.lineStart(line);
        const qsizetype length = store.lineLength(line);
        // The ending is a piece of its own, CR and LF together; the boundary finder below sees
        // only the line's text without it.
        if (offset >= start + length) // the line ending
            return {start + length, lineRange(store, line).second};
        const QString text = store.line(line);
        QTextBoundaryFinder finder(QTextBoundaryFinder::Word, text);
        finder.setPosition(offset - start);
        // Forward first, then back from there, which yields both ends of the piece even if the
        // offset is itself a boundary. In "ab cd", offset 3 gives 5 and then 3; going back first
        // would give 2, the start of the space.
        const qsizetype after = finder.toNextBoundary();
        const qsizetype before = finder.toPreviousBoundary();
        // The finder answers -1 when it has no boundary, in which case the line's own start or end
        // is used.
        return {start + std::max<qsizetype>(before, 0), start + (after < 0 ? length : after)};
    }
    case QAccessible::NoBoundary: return {0, store.length()};
    case QAccessible::SentenceBoundary:
    case QAccessible::ParagraphBoundary:
    case QAccessible::LineBoundary: break;
    }
    return lineRange(store, store.lineAt(offset));
}

QString textOf(const TextStore &store, Range range, int *startOffset, int *endOffset)
{
    *startOffset = int(range.first);
    *endOffset = int(range.second);
    // The offsets written and the text returned come from the same range, so a caller can continue
    // from either end of it.
    return store.mid(range.first, range.second - range.first);
}

QAccessibleInterface *textViewFactory(const QString &, QObject *object)
{
    // The cast also accepts classes derived from TextView. Null for other objects lets Qt go on to
    // its other factories.
    if (auto *view = qobject_cast<TextView *>(object))
        return new TextViewAccessible(view);
    return nullptr;
}

} // namespace

TextViewAccessible::TextViewAccessible(TextView *view)
    : QAccessibleWidget(view, QAccessible::EditableText)
{
}

TextView *TextViewAccessible::view() const
{
    // The cast holds because the constructor accepts nothing but a TextView.
    return static_cast<TextView *>(widget());
}

void *TextViewAccessible::interface_cast(QAccessible::InterfaceType type)
{
    // The caller turns the void pointer straight back into the interface it asked for. Each base
    // has its own address within the object, so the cast to that base must happen before the type
    // is lost.
    if (type == QAccessible::TextInterface)
        return static_cast<QAccessibleTextInterface *>(this);
    if (type == QAccessible::EditableTextInterface)
        return static_cast<QAccessibleEditableTextInterface *>(this);
    return QAccessibleWidget::interface_cast(type);
}

QAccessible::State TextViewAccessible::state() const
{
    QAccessible::State s = QAccessibleWidget::state();
    s.multiLine = true;
    s.editable = !view()->isReadOnly();
    s.readOnly = view()->isReadOnly();
    s.selectableText = true;
    return s;
}

// The value is the text itself, as for Qt's own text editors.
QString TextViewAccessible::text(QAccessible::Text t) const
{
    if (t == QAccessible::Value)
        return view()->text();
    return QAccessibleWidget::text(t);
}

void TextViewAccessible::selection(int selectionIndex, int *startOffset, int *endOffset) const
{
    *startOffset = *endOffset = 0;
    // The view has at most one selection, so any other index reports 0 and 0, as does having none.
    if (selectionIndex != 0 || !view()->hasSelection())
        return;
    *startOffset = int(view()->selectionStart());
    *endOffset = int(view()->selectionEnd());
}

int TextViewAccessible::selectionCount() const
{
    return view()->hasSelection() ? 1 : 0;
}

void TextViewAccessible::addSelection(int startOffset, int endOffset)
{
    // With a single selection to offer, adding one replaces whatever was selected.
    setSelection(0, startOffset, endOffset);
}

void TextViewAccessible::removeSelection(int selectionIndex)
{
    // Setting the caret where it already is, without keeping the anchor, collapses the selection
    // and leaves the caret in place.
    if (selectionIndex == 0)
        view()->setCaret(view()->caret());
}

void TextViewAccessible::setSelection(int selectionIndex, int startOffset, int endOffset)
{
    if (selectionIndex != 0)
        return;
    const qsizetype length = view()->store().length();
    // The first call drops the old selection and places the anchor, the second extends from it.
    // Offsets may come in reverse: 8 and 3 put the anchor at 8 and the caret at 3, which selects 3
    // to 8.
    view()->setCaret(std::clamp<qsizetype>(startOffset, 0, length));
    view()->setCaret(std::clamp<qsizetype>(endOffset, 0, length), true);
}

int TextViewAccessible::cursorPosition() const
{
    return int(view()->caret());
}

void TextViewAccessible::setCursorPosition(int position)
{
    view()->setCaret(std::clamp<qsizetype>(position, 0, view()->store().length()));
}

QString TextViewAccessible::text(int startOffset, int endOffset) const
{
    const TextStore &store = view()->store();
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, store.length());
    // A negative end means the end of the text. The lower bound is start, so a reversed pair such
    // as 4 and 2 gives an empty string.
    const qsizetype end =
        endOffset < 0 ? store.length() : std::clamp<qsizetype>(endOffset, start, store.length());
    return store.mid(start, end - start);
}

QString TextViewAccessible::textAtOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                         int *startOffset, int *endOffset) const
{
    const TextStore &store = view()->store();
    *startOffset = *endOffset = -1;
    if (offset == -2) // the caret's place
        offset = cursorPosition();
    // The offset equal to the length is valid, as the caret can stand there; beyond it the caller
    // gets an empty string and -1 for both offsets.
    if (offset < 0 || offset > store.length())
        return QString();
    // Past the last unit: the last piece, as a caret at the end of a line reads that line.
    if (offset == store.length()) {
        if (offset == 0)
            return textOf(store, {0, 0}, startOffset, endOffset);
        // pieceAt needs a unit at the offset and there is none here. For "ab", LF, "cd" at offset
        // 5, a word query gives the empty range at 5 and a line query gives 3 to 5.
        if (boundaryType != QAccessible::LineBoundary)
            return textOf(store, {offset, offset}, startOffset, endOffset);
        return textOf(store, lineRange(store, store.lineCount() - 1), startOffset, endOffset);
    }
    return textOf(store, pieceAt(store, offset, boundaryType), startOffset, endOffset);
}

QString TextViewAccessible::textBeforeOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                             int *startOffset, int *endOffset) const
{
    const TextStore &store = view()->store();
    *startOffset = *endOffset = -1;
    if (offset == -2)
        offset = cursorPosition();
    if (offset <= 0 || offset > store.length())
        return QString();
    // Finds where the current piece starts; the piece holding the unit just before that is the
    // answer. In "ab cd", a word query at 4 starts from 3 and returns the space at 2. At the end
    // of the text no piece is current, so the last one, "cd", is returned.
    const qsizetype start =
        offset == store.length() ? offset : pieceAt(store, offset, boundaryType).first;
    if (start <= 0)
        return QString();
    return textOf(store, pieceAt(store, start - 1, boundaryType), startOffset, endOffset);
}

QString TextViewAccessible::textAfterOffset(int offset, QAccessible::TextBoundaryType boundaryType,
                                            int *startOffset, int *endOffset) const
{
    const TextStore &store = view()->store();
    *startOffset = *endOffset = -1;
    if (offset == -2)
        offset = cursorPosition();
    if (offset < 0 || offset >= store.length())
        return QString();
    // The end of this piece is the first unit of the next: in "ab", LF, "cd", a line query at 1
    // ends at 3 and returns 3 to 5.
    const qsizetype end = pieceAt(store, offset, boundaryType).second;
    // Nothing follows the last piece, and pieceAt may not be called with the text's length.
    if (end >= store.length())
        return QString();
    return textOf(store, pieceAt(store, end, boundaryType), startOffset, endOffset);
}

int TextViewAccessible::characterCount() const
{
    return int(view()->store().length());
}

QRect TextViewAccessible::characterRect(int offset) const
{
    TextView *v = view();
    const TextStore &store = v->store();
    if (offset < 0 || offset > store.length())
        return QRect();
    const qsizetype line = store.lineAt(offset);
    // Offsets inside a line ending, such as between CR and LF, are drawn at the end of the line,
    // so the column stops there.
    const qsizetype column = std::min(offset - store.lineStart(line), store.lineLength(line));
    const qreal left = v->unitX(line, column);
    // At the end of a line no next unit gives a width, so half a row height is used: 8 pixels for
    // rows of 16.
    const qreal right =
        column < store.lineLength(line) ? v->unitX(line, column + 1) : left + v->rowHeight() / 2;
    // At least one pixel wide, because the next unit may begin at the same x or to the left of
    // this one.
    const QRect local(QPoint(int(left), int(v->lineTop(line))),
                      QSize(std::max(1, int(right - left)), v->rowHeight()));
    // unitX and lineTop work in viewport coordinates, whereas accessibility clients expect screen
    // coordinates.
    return QRect(v->viewport()->mapToGlobal(local.topLeft()), local.size());
}

int TextViewAccessible::offsetAtPoint(const QPoint &point) const
{
    TextView *v = view();
    // Points outside the text get an offset as well: offsetAt answers 0 above the first line and
    // the text's length below the last.
    return int(v->offsetAt(v->viewport()->mapFromGlobal(point)));
}

void TextViewAccessible::scrollToSubstring(int startIndex, int endIndex)
{
    const qsizetype length = view()->store().length();
    // The substring becomes the selection, with the caret at endIndex, and it is the caret that
    // gets scrolled into view.
    view()->setCaret(std::clamp<qsizetype>(startIndex, 0, length));
    view()->setCaret(std::clamp<qsizetype>(endIndex, 0, length), true);
    view()->ensureCaretVisible();
}

// The text has no attributes of its own: one run of the whole text.
QString TextViewAccessible::attributes(int offset, int *startOffset, int *endOffset) const
{
    const bool inside = offset >= 0 && offset <= characterCount();
    *startOffset = inside ? 0 : -1;
    *endOffset = inside ? characterCount() : -1;
    return QString();
}

void TextViewAccessible::deleteText(int startOffset, int endOffset)
{
    // Deleting and inserting are both replacements with one side empty, so the read-only check and
    // the clamping sit in replaceText alone.
    replaceText(startOffset, endOffset, QString());
}

void TextViewAccessible::insertText(int offset, const QString &text)
{
    replaceText(offset, offset, text);
}

void TextViewAccessible::replaceText(int startOffset, int endOffset, const QString &text)
{
    TextView *v = view();
    // TextView::replace ignores the read-only state, so it has to be checked here.
    if (v->isReadOnly())
        return;
    const qsizetype length = v->store().length();
    const qsizetype start = std::clamp<qsizetype>(startOffset, 0, length);
    // An end before the start is raised to it, which turns the call into a pure insertion: 7 and 3
    // in a text of 10 insert at 7 and remove nothing.
    const qsizetype end = std::clamp<qsizetype>(endOffset, start, length);
    v->replace(start, end - start, text);
}

void makeAccessible(TextView *view)
{
    // A static initialiser runs once per process, so the factory is installed with the first view
    // and not again for later ones.
    static const bool installed = [] {
        QAccessible::installFactory(textViewFactory);
        return true;
    }();
    Q_UNUSED(installed);
    // The view is also the context object, so the connection ends with it and the captured pointer
    // is not used after its destruction.
    QObject::connect(view, &TextView::caretMoved, view, [view](qsizetype caret) {
        // With no assistive client active, no event is built, which spares work on every caret
        // move.
        if (!QAccessible::isActive())
            return;
        if (view->hasSelection()) {
            QAccessibleTextSelectionEvent selection(view, int(view->selectionStart()),
                                                    int(view->selectionEnd()));
            QAccessible::updateAccessibility(&selection);
        }
        QAccessibleTextCursorEvent moved(view, int(caret));
        QAccessible::updateAccessibility(&moved);
    });
    QObject::connect(view, &TextView::contentsChanged, view,
                     [view](qsizetype position, qsizetype removed, qsizetype added) {
                         // Only pure insertions are announced: typing one unit at 12 arrives as
                         // 12, 0, 1 and passes, while an edit that removes units returns here.
                         if (!QAccessible::isActive() || removed != 0 || added == 0)
                             return;
                         // The signal reports a change already made to the store, so the added
                         // units can be read back at position.
                         QAccessibleTextInsertEvent inserted(view, int(position),
                                                             view->store().mid(position, added));
                         QAccessible::updateAccessibility(&inserted);
                     });
}

} // namespace Tandor
