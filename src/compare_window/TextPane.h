#pragma once

#include "text_view/TextView.h"

#include <QColor>

#include <functional>
#include <vector>

class QMimeData;
class QPainter;

namespace Tandor {

class LineNumberArea;

// One of the comparison window's two text panes: an editable, non-wrapping text view in which
// every line of its text (the pane line model: CR, LF and CR LF each end a line) is exactly one
// row. It offers the few text-area operations the window needs, in the pane line model, and draws
// the window's marks (tints, frames) and the line numbers from its own geometry. Characters that
// would hide text or change its order unseen are drawn as visible marks (VisibleControls); the
// text keeps them as they are.
class TextPane : public TextView
{
    Q_OBJECT
public:
    TextPane(int index, QWidget *parent = nullptr);

    // Member index in the window's control set: 0 text A (left), 1 text B (right).
    int index() const { return m_index; }

    // Replaces the whole text in one step; the view goes to the first line, and the old text's
    // marks go with it. Edits are never thrown away: a pane that holds edits keeps them as a step
    // of its undo history, which Undo brings back (TextView::replaceStore). Every load and
    // decoding reaches the pane this way.
    void setText(const QString &text);
    // The same for a text already in a store (a load's, made on its own thread).
    void setStore(TextStore store);
    // Exchanges the texts of two panes, each with its undo history.
    void swapTexts(TextPane &other);

    // Lines of a text in the pane line model: one more than its line endings (CR, LF, CR LF).
    // Touches nothing but the text: any thread may call it.
    static int lineCountOf(const QString &text);
    int lineCount() const { return int(store().lineCount()); }
    // Line `line`'s text without its line ending, and its length.
    QString lineText(int line) const { return store().line(line); }
    int lineLength(int line) const { return int(store().lineLength(line)); }

    // Index of the first line shown at the top of the pane.
    int topLine() const { return int(TextView::topLine()); }
    // Scrolls so that the given line stands at the top; any integer is accepted: below 0 shows the
    // first line, beyond the last line that can stand at the top shows the end of the text.
    void setTopLine(int line) { TextView::setTopLine(line); }

    // Character offset, in text(), of the first character of the given line; -1 for a line
    // before the first, the text's length + 1 for a line past the last.
    int lineStart(int line) const;
    // Character offset of the first character of the line under the point (x, y) in the pane's
    // own coordinates, for the current scroll position; x plays no part. Offsets never decrease
    // down a column, and every pixel row of a displayed line gives that line's start. Rows above
    // the first line give -1, rows below the last line the text's length + 1.
    int charAtPoint(int x, int y) const;

    // A run of rows down the pane for which charAtPoint gives one answer: rows firstRow to lastRow
    // give `offset`, the start of line `line` (-1 for the place before the first line, the line
    // count for the place after the last).
    struct RowRun
    {
        int firstRow;
        int lastRow;
        int offset;
        int line;
    };
    // What charAtPoint answers for every row from 0 down to `lastRow` and beyond, as runs in order.
    // The run that holds `lastRow` is complete; the place after the text, once reached, runs to
    // INT_MAX.
    std::vector<RowRun> rowRuns(int lastRow) const;

    // Length of text().
    int textLength() const { return int(store().length()); }

    // Height of the pane in pixels.
    int paneHeight() const { return height(); }
    // The pane's rows that show text, in its own coordinates: those of its viewport, without the
    // frame and the horizontal scroll bar. lastShownRow() is firstShownRow() - 1 when none does.
    int firstShownRow() const;
    int lastShownRow() const;

    // How many lines the view holds, about (rounded up).
    int visibleLineCount() const;

    // The line numbers down the pane's left edge, inside its frame: the text moves right by the
    // gutter's width, its rows stay where they are.
    void setLineNumbersShown(bool shown);
    bool lineNumbersShown() const { return m_lineNumbersShown; }
    // Width of the line numbers' gutter, 0 while it is hidden.
    int gutterWidth() const;

    // A frame drawn over the pane across the rows of lines firstLine to lastLine, or, when lastLine
    // is before firstLine, a rule across the pane where line firstLine begins (below the last line
    // for a line past the end).
    struct LineFrame
    {
        int firstLine;
        int lastLine;
        QColor colour;
    };
    void setLineFrames(std::vector<LineFrame> frames);
    const std::vector<LineFrame> &lineFrames() const { return m_lineFrames; }

    // A tint drawn under the text: across the pane over the row of line `line` when start < 0,
    // else under the characters [start, start + length) of the line. The tints of a line are drawn
    // in the order given, whole lines first.
    struct LineTint
    {
        int line;
        int start;
        int length;
        QColor colour;
    };
    void setTints(std::vector<LineTint> tints);
    const std::vector<LineTint> &tints() const { return m_tints; }

    // A short note drawn at the right end of line `line`'s row, over the text (a line whose
    // characters are not marked says so).
    struct LineNote
    {
        int line;
        QString text;
    };
    void setLineNotes(std::vector<LineNote> notes);
    const std::vector<LineNote> &lineNotes() const { return m_lineNotes; }

    // Marks of another part of the window (the find bar's matches), drawn under the text of lines
    // [firstLine, lastLine] after the tints; an empty function draws none.
    using Underlay =
        std::function<void(QPainter &painter, qsizetype firstLine, qsizetype lastLine)>;
    void setUnderlay(Underlay underlay);

Q_SIGNALS:
    // Files were dropped on the pane (a drag that carries only text is the pane's own business).
    void filesDropped(TextPane *pane, const QMimeData *mime);

protected:
    void paintUnderText(QPainter &painter, qsizetype firstLine, qsizetype lastLine) override;
    void paintOverText(QPainter &painter, qsizetype firstLine, qsizetype lastLine) override;
    bool canInsertFrom(const QMimeData *mime) const override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    friend class LineNumberArea;
    void paintLineNumbers(QPaintEvent *event);
    void updateGutter();
    void widenGutter();
    // The gutter's width for a text of `lines` lines.
    int gutterWidthFor(qsizetype lines) const;
    void setGutterWidth(int width);
    // The row, in viewport coordinates, at which line `line` begins; far outside the viewport
    // for lines far from it.
    qreal lineTopRow(int line) const;
    void dropMarks();

    int m_index;
    LineNumberArea *m_lineNumbers = nullptr;
    bool m_lineNumbersShown = true;
    std::vector<LineFrame> m_lineFrames;
    // Sorted by line, whole lines first (setTints).
    std::vector<LineTint> m_tints;
    std::vector<LineNote> m_lineNotes;
    Underlay m_underlay;
};

} // namespace Tandor
