#include "compare_window/TextPane.h"

#include "compare_window/VisibleControls.h"

#include <QMimeData>
#include <QTextCursor>

namespace Tandor {

// Text pasted (the clipboard, the selection on a middle click) or dropped as text is inserted the
// way setText stores it: the characters that would break a line or hide or reorder text go in as
// marks that carry the unit they stand for, so one line stays one display line and text() gives
// the pasted characters back. Which data can be inserted is left as the text area has it (any
// non-empty text); a drop of files never reaches here (TextPane_drop.cpp).
// Copied, cut or dragged text is the way back: each mark gives the unit it stands for, so text
// copied and pasted within the panes comes back unchanged.

void TextPane::insertFromMimeData(const QMimeData *source)
{
    if (isReadOnly() || !source)
        return;
    // Only the plain text counts, whatever richer forms of it the data offers.
    const QString text = source->text();
    if (text.isNull())
        return;
    const VisibleControls::MarkedText marked = VisibleControls::markText(text);
    const QString &shown = marked.shown;

    // The text between marks goes in plain, each run of marks of one unit with that unit's mark
    // format, all as one edit (one undo step) that replaces the selection. A CR LF never holds a
    // mark, so no piece ends between the two; insertText makes CR, LF and CR LF each one line end.
    QTextCursor cursor = textCursor();
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const QTextCharFormat plain;
    qsizetype from = 0;
    marked.forEachRun([&](qsizetype pos, qsizetype length, char16_t original) {
        if (pos > from)
            cursor.insertText(shown.sliced(from, pos - from), plain);
        cursor.insertText(shown.sliced(pos, length), VisibleControls::markFormat(original));
        from = pos + length;
    });
    if (from < shown.size())
        cursor.insertText(shown.sliced(from), plain);
    cursor.endEditBlock();
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData *TextPane::createMimeDataFromSelection() const
{
    // Plain text only: a rich form would carry the marks and their formats to other programs.
    // selectedText keeps no-break spaces (a document fragment's plain text turns them into
    // spaces) and separates lines with U+2029, which originalText makes LF.
    const QTextCursor cursor = textCursor();
    auto *mime = new QMimeData;
    mime->setText(originalText(cursor.selectionStart(), cursor.selectedText()));
    return mime;
}

} // namespace Tandor
