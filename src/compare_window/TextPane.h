#pragma once

#include "compare_window/CutLines.h"
#include "compare_window/VisibleControls.h"

#include <QColor>
#include <QPlainTextEdit>

#include <vector>

class QMimeData;
class QPainter;
class QTextBlock;

namespace Tandor {

class LineNumberArea;
class PaneLayout;

// One of the comparison window's two text panes: an editable, non-wrapping plain-text area in which
// every line of its text (the pane line model: CR, LF and CR LF each end a line) is exactly one
// display line. It offers the few text-area operations the window needs, in the pane line model.
class TextPane : public QPlainTextEdit
{
    Q_OBJECT
public:
    TextPane(int index, QWidget *parent = nullptr);

    // Member index in the window's control set: 0 text A (left), 1 text B (right).
    int index() const { return m_index; }

    // The whole text, exactly as set or edited (no character is replaced); lines joined by LF.
    // This is the text as set, kept and edited along with the document rather than read back.
    QString text() const;
    // Replaces the whole text in one assignment, without an undo history of the old text.
    // CR, LF and CR LF each end a line; nothing else does.
    void setText(const QString &text);

    // A long text set a slice at a time, so that the event loop can run in between (a text of
    // millions of lines set at once keeps the pane busy for seconds). beginSlices empties the
    // pane and keeps it read-only until endSlices; appendSlice adds the next `length` units from
    // `from` of the text as the pane shows it (VisibleControls::markText, which may be made on
    // another thread), marks and cut lines as setText makes them; endSlices keeps the first
    // `length` units of the text `marked` was made from as the pane's text, as setText would have;
    // a marked text handed over (moved in) becomes that text in place, uncopied. A slice must not
    // part a CR from its LF.
    // Between beginSlices and endSlices the pane's scroll range and picture follow the text only
    // when showSlices is called (see beginSlices). beginSlices is given the whole text as the pane
    // will show it, so that the line numbers' gutter takes its width once, while the pane is empty;
    // and its lineCountOf, when known (counting the lines of a text of hundreds of megabytes
    // takes a tenth of a second).
    void beginSlices(const QString &shown, int lines = -1);
    // The rests of cut lines, when given (CutLines::restsOf `marked`), are taken as they are.
    void appendSlice(const VisibleControls::MarkedText &marked, qsizetype from, qsizetype length,
                     const std::vector<CutLines::Rest> *rests = nullptr);
    void showSlices();
    void endSlices(VisibleControls::MarkedText marked, qsizetype length);
    // Goes up whenever the text is set anew (setText, beginSlices): a sliced setting that finds
    // it changed has been overtaken.
    int textGeneration() const { return m_textGeneration; }
    // Whether setText, beginSlices or endSlices is at work. The document may be emptying then,
    // with its cursors set aside until it is done: a cursor made or destroyed meanwhile (an extra
    // selection) would be lost to it or left dangling in it.
    bool isReplacingText() const { return m_settingText; }
    // From beginSlices to endSlices: the text is still arriving.
    bool isFilling() const { return m_inSlices; }

    // Lines of a text in the pane line model: one more than its line endings (CR, LF, CR LF).
    // Touches nothing but the text: any thread may call it.
    static int lineCountOf(const QString &text);

    // Index of the first line shown at the top of the pane.
    int topLine() const;
    // Scrolls so that the given line stands at the top; any integer is accepted: below 0 shows the
    // first line, beyond the last line that can stand at the top shows the end of the text.
    void setTopLine(int line);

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
    // What charAtPoint answers for every row from 0 down to `lastRow` and beyond, as runs in order,
    // taken in one walk over the lines on those rows. The run that holds `lastRow` is complete; the
    // place after the text, once reached, runs to INT_MAX.
    std::vector<RowRun> rowRuns(int lastRow) const;

    // Length of text(), without building it.
    int textLength() const;

    // Height of the pane in pixels.
    int paneHeight() const { return height(); }
    // The pane's rows that show text, in its own coordinates: those of its viewport, without the
    // frame and the horizontal scroll bar. lastShownRow() is firstShownRow() - 1 when none does.
    int firstShownRow() const;
    int lastShownRow() const;

    // How many lines the view holds, about (from the font's line spacing, rounded up).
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

    // A tint drawn under the text: across the pane over the rows of line `line` when start < 0,
    // else under the characters [start, start + length) of the line. The tints of a line are drawn
    // in the order given, whole lines first. They are painted, not extra selections: each of
    // those holds cursors, and a document that has once held many cursors moves along every slot
    // they had at each line inserted for the rest of its life.
    struct LineTint
    {
        int line;
        int start;
        int length;
        QColor colour;
    };
    void setTints(std::vector<LineTint> tints);
    const std::vector<LineTint> &tints() const { return m_tints; }

Q_SIGNALS:
    // Files were dropped on the pane (a drag that carries only text is the pane's own business).
    void filesDropped(TextPane *pane, const QMimeData *mime);
    // endSlices has set the last of a sliced text.
    void filled();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    // Draws the text, after the laid-out part of a very long line a marker that it goes on, and
    // the line frames.
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    // Pasted or dropped text goes in with the same marks as text set with setText.
    void insertFromMimeData(const QMimeData *source) override;
    // Copied, cut or dragged text carries the characters the marks stand for, as plain text only.
    QMimeData *createMimeDataFromSelection() const override;

private:
    friend class LineNumberArea;
    void paintLineNumbers(QPaintEvent *event);
    void updateGutter();
    void widenGutter();
    // The gutter's width for a text of `lines` lines.
    int gutterWidthFor(int lines) const;
    void setGutterWidth(int width);
    // Gives the gutter the width a text of `text`'s lines needs, before the text goes in;
    // m_settingText is set.
    void prepareGutterFor(const QString &text, int lines = -1);
    // The rows of a block's text line, in viewport coordinates, for the block's top at blockTop.
    QRectF textRows(const QTextBlock &block, qreal blockTop) const;
    // The row, in viewport coordinates, at which line `line` begins.
    qreal lineTopRow(int line) const;
    // Draws the line frames over the text (paintEvent).
    void paintLineFrames(QPainter &painter);
    // Draws the tints under the text (paintEvent).
    void paintTints(QPainter &painter);

    // The text as read back out of the document.
    QString documentText() const;
    // The document's units from position `from`, given raw (as toRawText or selectedText give
    // them, blocks separated by U+2029), with each mark replaced by the unit it stands for and
    // blocks separated by LF.
    QString originalText(int from, QString raw) const;
    // Sets the document's text, with the characters that need it stored as marks.
    void setMarkedText(const QString &text);
    // Gives the marks of `marked` their formats, its text being the document's.
    void formatMarks(const VisibleControls::MarkedText &marked);
    // The marks of `marked` in [from, to) of a slice at document position docStart (the whole
    // text: 0, its length, 0), through `cursor`, inside its edit block.
    void formatSliceMarks(QTextCursor &cursor, const VisibleControls::MarkedText &marked,
                          qsizetype from, qsizetype to, int docStart);
    // Inserts units [from, to) of `marked.shown` at the document's end through `cursor`, inside
    // its edit block, with their marks' formats; a line longer than CutLines::keptUnits goes in
    // cut (CutLines).
    void insertShown(QTextCursor &cursor, const VisibleControls::MarkedText &marked, qsizetype from,
                     qsizetype to, const std::vector<CutLines::Rest> *rests = nullptr);
    // Whether a line of the text is longer than a cut line's kept units.
    static bool hasLineToCut(const QString &shown);
    // originalText's parts: each mark in `raw` put back to the unit it stands for, and each
    // marker of a cut line replaced by the rest of the line.
    void putBackStandIns(int from, QString &raw) const;
    QString withRestsOfCutLines(int from, QString raw) const;
    // Moves the cursor off the part of a very long line that is not laid out (PaneLayout).
    void keepCursorOnShownText();
    void dropMarks();
    // Holds back, or passes on again, what the document's layout tells the pane of its changes.
    void holdLayoutNews(bool hold);

    PaneLayout *m_layout;
    int m_lastCursorPosition = 0;

    int m_index;
    // Keeps m_setText the document's text through an edit (QTextDocument::contentsChange).
    void followEdit(int from, int removed, int added);
    // text() as set by setText or endSlices, kept up to date through edits; null when it has to be
    // read back out of the document.
    QString m_setText;
    bool m_settingText = false;
    int m_textGeneration = 0;
    // Read-only as it was before beginSlices.
    bool m_readOnlyBeforeSlices = false;
    // From beginSlices to endSlices.
    bool m_inSlices = false;
    // Whether a line has been cut since the text was last set (CutLines).
    bool m_hasCutLines = false;

    LineNumberArea *m_lineNumbers = nullptr;
    bool m_lineNumbersShown = true;
    std::vector<LineFrame> m_lineFrames;
    // Sorted by line, whole lines first (setTints).
    std::vector<LineTint> m_tints;
};

} // namespace Tandor
