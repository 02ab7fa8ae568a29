#pragma once

#include "text_view/SearchRun.h"
#include "text_view/TextSearch.h"

#include <QElapsedTimer>
#include <QFrame>

#include <memory>

class QLabel;
class QLineEdit;
class QTimer;
class QToolButton;

namespace Tandor {

class TextPane;

// The find bar of one pane: a strip over the bottom of the pane's text (the top, while the match
// found is among the last lines, under it) with the text to find,
// previous and next, match case and whole word, and a line that says what the last step found.
// It searches as the user types, from where the last match (or the caret) stood; Enter and F3 go
// to the next match, Shift with them to the previous one; Escape stops a running search, or else
// closes the bar, and goes nowhere else while the bar has the focus. The matches on screen are
// tinted, the one found more strongly; the caret stands at its start, and the bar selects it in
// the pane as it closes.
//
// Texts of up to foregroundLimit() units, and the first foregroundLimit() units from where a
// search starts in bigger texts, are searched at once; the rest runs on a worker thread
// (SearchRun), stopped by the next step, by Escape or by closing the bar.
class FindBar : public QFrame
{
    Q_OBJECT
public:
    explicit FindBar(TextPane &pane);
    ~FindBar() override;

    TextPane &pane() const { return m_pane; }

    // Shows the bar with the focus in its field, the text in it selected; a selection in the pane
    // on one line becomes the text to find. A bar that opens searches from the caret.
    void open();
    // Hides the bar, stops its search and gives the focus back to the pane.
    void close();
    // The next (previous) match from the one last found, else from the caret; a hidden bar opens.
    void findNext();
    void findPrevious();

    QString pattern() const;
    void setPattern(const QString &pattern);
    // Start of the match last found, -1 when there is none.
    qsizetype currentMatch() const { return m_match; }
    bool isSearching() const { return m_run != nullptr; }
    // Stops the running search; the status line says so.
    void stopSearch();
    // What the status line says.
    QString status() const;

    qsizetype foregroundLimit() const { return m_foregroundLimit; }
    // For tests: 0 sends every search of a text that is not found at once to the worker.
    void setForegroundLimit(qsizetype units) { m_foregroundLimit = units; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A search that steps `way` from `from` (next: matches at or after it; previous: before it).
    void search(SearchRun::Way way, qsizetype from);
    void searchAsTyped();
    // Shows the bar, if hidden, and puts the focus in its field.
    void reveal();
    void pollRun();
    void showFound(SearchRun::Way way, const TextSearch::Found &found);
    void textChanged();
    void caretMoved();
    // Moves the pane's caret as TextView::setCaret does, and scrolls to show it.
    void moveCaret(qsizetype offset, bool keepAnchor);
    void setStatus(const QString &text, bool problem = false);
    void placeOverPane();
    // Draws the matches on screen, under the text of lines [firstLine, lastLine].
    void paintMatches(QPainter &painter, qsizetype firstLine, qsizetype lastLine);
    // Whether the keys are the bar's own: Escape, Enter, F3 and these with Shift.
    static bool isBarKey(const QKeyEvent *key);

    TextPane &m_pane;
    // Kept from the start: while the pane is being destroyed its events still come here, and it
    // is no longer a scroll area to ask.
    QWidget *m_paneViewport;
    QLineEdit *m_field = nullptr;
    QToolButton *m_previousButton = nullptr;
    QToolButton *m_nextButton = nullptr;
    QToolButton *m_matchCaseButton = nullptr;
    QToolButton *m_wholeWordButton = nullptr;
    QToolButton *m_closeButton = nullptr;
    QLabel *m_status = nullptr;

    TextSearch m_search;
    // Where a search as the user types begins: the match last found, else the caret.
    qsizetype m_origin = 0;
    qsizetype m_match = -1;
    // Whether the bar lies over the top of the pane's text (for a match it would hide at the
    // bottom) rather than over the bottom.
    bool m_atTop = false;
    // Set while the bar moves the pane's caret, so that the move is not taken for the user's.
    bool m_selecting = false;

    qsizetype m_foregroundLimit = qsizetype(1) << 20;
    std::unique_ptr<SearchRun> m_run;
    SearchRun::Way m_runWay = SearchRun::Way::Next;
    qsizetype m_runFrom = 0;
    QElapsedTimer m_runClock;
    QTimer *m_runPoll = nullptr;
};

} // namespace Tandor
