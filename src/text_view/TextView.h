#pragma once

#include "text_view/EditHistory.h"
#include "text_view/LineLayouts.h"
#include "text_view/TextStore.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QElapsedTimer>
#include <QPoint>

class QMenu;
class QMimeData;

namespace Tandor {

// An editable plain-text view over a TextStore: every line of the text is one row of fixed
// height, only the lines on screen are laid out, and a very long line only around the part
// that is on screen. It edits as a plain-text editor does (caret, selection by mouse and keys,
// clipboard, undo, drag of the selection, input methods) and reports every edit as
// contentsChanged(position, removed, added).
//
// Offsets are UTF-16 units of the text; lines and rows are 0-based. Coordinates without further
// word are the viewport's. Owners draw their own marks under and over the text by overriding
// paintUnderText and paintOverText, with the geometry the view gives (lineTop, unitX).
class TextView : public QAbstractScrollArea
{
    Q_OBJECT
public:
    explicit TextView(QWidget *parent = nullptr);
    ~TextView() override;

    const TextStore &store() const { return m_store; }
    // Replaces the whole text: the caret goes to the start, the view to the first line, the edit
    // history is emptied. The store is taken as it is (its chunks are shared, not copied).
    void setStore(TextStore store);
    void setText(const QString &text) { setStore(TextStore(text)); }
    // Replaces the whole text as setStore does, but never throws edits away: when the text holds
    // edits (hasEdits), the replacement is one step of the edit history, and Undo brings the
    // edited text back (the old store is kept as it is, its chunks shared, not copied). Otherwise
    // the history of the old text goes with it. Either way the new text counts as unedited.
    void replaceStore(TextStore store);
    // Whether the text was edited since it last came whole (setStore, replaceStore), with edits
    // that are not all undone.
    bool hasEdits() const { return !m_history.isClean(); }
    // What the owner knows of the text shown (where it came from, how it was decoded), opaque to
    // the view: it goes with the text into a replacement's undo step and comes back with it, when
    // the view tells wholeTextExchanged. A new text starts with none, until the owner sets one.
    void setOwnerState(std::shared_ptr<const void> state) { m_ownerState = std::move(state); }
    const std::shared_ptr<const void> &ownerState() const { return m_ownerState; }
    // Exchanges the texts of two views, each with its edit history, caret, selection and owner
    // state.
    void swapTexts(TextView &other);
    QString text() const { return m_store.toString(); }
    // Line `line` as it is drawn, stand-ins in place of the units they stand for.
    QString shownLine(qsizetype line) const { return m_layouts.shown(m_store.line(line)); }

    bool isReadOnly() const { return m_readOnly; }
    void setReadOnly(bool readOnly);

    // The space between the viewport's edges and the text (as a document's margin): left of every
    // line, and above the first line when it is at the top.
    void setTextMargin(int margin);
    int textMargin() const { return m_margin; }
    // Tab stops every `distance` pixels.
    void setTabStopDistance(qreal distance);
    // Units that the view draws as another character (a control shown as its picture), in a
    // colour of their own on a tinted background; `standIn` gives 0 for units shown as they are.
    void setStandIns(LineLayouts::StandIn standIn, const QColor &text, const QColor &background);

    // Tab and Shift+Tab move the focus instead of typing a tab.
    void setTabChangesFocus(bool changes) { m_tabChangesFocus = changes; }

    // Fixed height of every row, and the baseline's distance from a row's top.
    int rowHeight() const { return m_layouts.rowHeight(); }
    int rowAscent() const { return m_layouts.ascent(); }
    // The first line shown, at the top of the viewport.
    qsizetype topLine() const;
    // Any value is accepted and kept within the lines that can stand at the top.
    void setTopLine(qsizetype line);
    // The top of line `line`'s row, in viewport coordinates (may be outside the viewport); for
    // lineCount(), the row below the last line.
    qreal lineTop(qsizetype line) const;
    // The line whose row holds viewport row y; -1 above the first line, lineCount() below the last.
    qsizetype lineAtY(qreal y) const;
    // Whole rows the viewport holds.
    int rowsShown() const;
    // Where unit `column` of line `line` begins, in viewport coordinates (scrolled).
    qreal unitX(qsizetype line, qsizetype column);
    // The offset nearest to the viewport point.
    qsizetype offsetAt(QPointF point);

    // Caret and selection: the selection runs between the anchor and the caret.
    qsizetype caret() const { return m_caret; }
    qsizetype anchor() const { return m_anchor; }
    bool hasSelection() const { return m_caret != m_anchor; }
    qsizetype selectionStart() const { return std::min(m_caret, m_anchor); }
    qsizetype selectionEnd() const { return std::max(m_caret, m_anchor); }
    QString selectedText() const;
    void setCaret(qsizetype offset, bool keepAnchor = false);
    void selectAll();
    // Scrolls the least needed to show the caret.
    void ensureCaretVisible();
    // Scrolls sideways, if needed, so that unit `column` of line `line` is on screen.
    void ensureColumnVisible(qsizetype line, qsizetype column);

    // An edit as the user would make it: through the edit history, reported, the caret after
    // the inserted text. Ignores the read-only state (the owner's own edits).
    void replace(qsizetype position, qsizetype removed, const QString &inserted);
    bool canUndo() const { return m_history.canUndo(); }
    bool canRedo() const { return m_history.canRedo(); }

    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;

public Q_SLOTS:
    void undo();
    void redo();
    void cut();
    void copy();
    void paste();

Q_SIGNALS:
    // Units [position, position + removed) were replaced by `added` units (an edit, undo or redo).
    void contentsChanged(qsizetype position, qsizetype removed, qsizetype added);
    // setStore replaced the whole text.
    void textReplaced();
    // Undo or redo exchanged the whole text for the one a replacement took away or brought, and
    // ownerState is that text's again (after contentsChanged).
    void wholeTextExchanged();
    void topLineChanged(qsizetype line);
    // The lines on screen may be others: the view scrolled or changed its height.
    void shownLinesChanged();
    void caretMoved(qsizetype caret);

protected:
    // What the view draws beneath the text of lines [firstLine, lastLine] and over it.
    virtual void paintUnderText(QPainter &painter, qsizetype firstLine, qsizetype lastLine);
    virtual void paintOverText(QPainter &painter, qsizetype firstLine, qsizetype lastLine);
    // The text the clipboard and drags carry for the selection (lone surrogates as U+FFFD), and
    // the text a paste or drop inserts from what it carries; owners change these to map their
    // marks.
    virtual QMimeData *mimeForText(const QString &text) const;
    virtual QString textFromMime(const QMimeData *mime) const;
    virtual bool canInsertFrom(const QMimeData *mime) const;

    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void inputMethodEvent(QInputMethodEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;
    bool event(QEvent *event) override;

    // The context menu users expect of a text area, for the owner to add to.
    QMenu *makeStandardContextMenu();

private:
    // Shows `store` in place of the text, from its start; the history is left to the caller.
    void showStore(TextStore store);
    // Undoes or redoes a replacement of the whole text: the text shown and the step's exchange
    // places.
    void exchangeWholeText(EditHistory::WholeText &other);
    // Applies one replacement to the store and everything that follows it (layouts, caret,
    // scroll range), and reports it.
    void apply(qsizetype position, qsizetype removed, const QString &inserted);
    // An edit by the user: history (of `kind`), apply, caret after the insertion.
    void edit(qsizetype position, qsizetype removed, const QString &inserted,
              EditHistory::Kind kind);
    // Replaces the selection (or inserts at the caret) as typing does.
    void insertTyped(const QString &text);
    void deleteBackward(bool word);
    void deleteForward(bool word);
    // Keys that move the caret; true when the key was one of them.
    bool moveByKey(QKeyEvent *event);
    qsizetype wordBoundary(qsizetype offset, bool forward) const;
    // The offset on `line` nearest to the x the caret keeps for vertical moves.
    qsizetype offsetOnLine(qsizetype line, qreal x);
    void updateScrollRanges();
    void restartBlink();
    void updateCaretRect();
    QRectF caretRect();
    // Ends the input method's composing before the caret moves away from it (a click).
    void commitPreedit();
    // Forgets what the input method composes, drawn no more.
    void dropPreedit();
    void selectWordAt(qsizetype offset);
    void selectLineAt(qsizetype offset);
    void autoScroll();
    void paintLine(QPainter &painter, qsizetype line, qreal top, const QRect &exposed);
    // Where the top line's row begins: below the margin at the start of the text, at the
    // viewport's top once scrolled.
    int topLineRow() const;

    TextStore m_store;
    LineLayouts m_layouts;
    EditHistory m_history;
    std::shared_ptr<const void> m_ownerState;
    bool m_readOnly = false;
    bool m_tabChangesFocus = false;
    int m_margin = 4;

    qsizetype m_caret = 0;
    qsizetype m_anchor = 0;
    // The x a run of Up and Down keys keeps (document coordinates), or < 0.
    qreal m_wantedX = -1;
    bool m_caretShown = true;
    QBasicTimer m_blink;

    // Input method: the text being composed at the caret, not yet in the store.
    QString m_preedit;
    int m_preeditCursor = 0;

    // Mouse: what a press began.
    enum class Press { None, Select, SelectWords, SelectLines, MaybeDrag };
    Press m_press = Press::None;
    QPoint m_pressPoint;
    qsizetype m_pressAnchorStart = 0;
    qsizetype m_pressAnchorEnd = 0;
    QElapsedTimer m_lastDoubleClick;
    QPoint m_lastMouse;
    QBasicTimer m_autoScroll;
    // Where a drag over the view would drop, or -1.
    qsizetype m_dropCaret = -1;
};

} // namespace Tandor
