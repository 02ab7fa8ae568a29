#pragma once

#include "engine/Difference.h"
#include "engine/LineKeys.h"

#include <QMainWindow>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QAction;
class QLabel;
class QLineEdit;
class QMenuBar;
class QPushButton;
class QTimer;

namespace Tandor {

class BevelMenuButton;
class ConnectorStrip;
class DifferenceCounter;
class DragItem;
class EdgeLocks;
class FileCommands;
class FilledRect;
class GoToLineDialog;
class FindBar;
class ModeTimer;
class OverviewMap;
class PairComparison;
class PaneMarks;
class PaneSources;
class DifferenceNavigator;
class FocusedPane;
class ScrollTogether;
class TextPane;
class ViewOptions;
class WindowHost;

// The comparison window: two text panes with the connector strip between them, navigation buttons,
// per-pane encoding buttons and the file intake. Its code is split by concern:
//   DiffWin.cpp             construction, the demonstration texts, closing, the menu bar
//   DiffWin_layout.cpp      sharing the width between the panes on every resize
//   DiffWin_comparison.cpp  the strip, marks and navigator following the PairComparison
//   DiffWin_marks.cpp       the marks in the panes (View menu) and the current difference
//   DiffWin_goto.cpp        the Go menu's keys and Go to Line
//   DiffWin_overview.cpp    the counter in the status line, the overview maps, scrolling together
//   DiffWin_find.cpp        the find bars and the pane they act on
//   DiffWin_ignore.cpp      the ignore rules (View menu) and the line endings note
// What it needs of the application (the menu bar, the quit request, the Help windows, the
// open-document batch) comes through the WindowHost it is given. The comparison of the texts,
// its timers and its result are the PairComparison's; Next/Prev/Top/Btm and the wheel over the
// strip are the DifferenceNavigator's; drops, the open dialogs, Swap Panes and Reload are the
// FileCommands', which load through the PaneSources: the panes' files, kept bytes, encodings,
// titles and fonts.
class DiffWin : public QMainWindow
{
    Q_OBJECT
public:
    explicit DiffWin(WindowHost &host, QWidget *parent = nullptr);
    ~DiffWin() override;

    // What each pane shows and where it came from: loads, bytes read elsewhere, encodings.
    PaneSources &sources() const { return *m_sources; }
    // While a launch waits for data from a pipe, the status line names it (`source`) in place of
    // "comparing…"; an empty source ends that.
    void showAwaited(const QString &source);
    // The files a drag carries: the first goes to pane `index`, the second to the other pane.
    // Two folders go to the host's folder comparison instead.
    void dropFiles(DragItem &item, int index);

    // Holds the comparison back while the texts are being replaced (a load, the two loads of a
    // pair, a decoding in the background): from the first hold on, the result shown is out of
    // date, and no comparison starts until the last hold has been released (the returned handle
    // destroyed). The progress bar shows meanwhile. Once the last hold is released the texts are
    // compared at once, without the quiet period, unless an edit is still waiting out its own.
    [[nodiscard]] std::shared_ptr<void> holdComparison();
    bool isComparisonHeld() const;

    void nextDifference();
    void previousDifference();
    void toTop();
    void toBottom();
    // The difference Next or Prev last moved the panes to, -1 when there is none: after Top or
    // Btm, after a new comparison result, and once a pane has scrolled away from where the
    // buttons put it.
    int currentDifference() const;
    // Both panes move by `lines` (positive towards the end of the texts); scrolled together, the
    // left pane moves and the right one follows it.
    void scrollBothPanes(int lines);
    // Go to Line asks for a line of the pane that has the focus, or last had it; goToLine scrolls
    // pane `index` to line `line` (0-based) with the caret at its start, and gives it the focus.
    void askForLine();
    void goToLine(int index, int line);
    // "Scroll panes together" (View menu): off when the window opens, kept for its life only.
    void setScrollTogether(bool on);
    bool scrollsTogether() const;
    // The poll: compares when a text has changed, redraws the strip when a pane has scrolled.
    // The comparison runs on a worker thread. For small texts the poll waits for it, so they are
    // compared and drawn in the one poll; bigger texts are compared in the background, the strip
    // showing the previous differences until the new ones arrive.
    void poll();
    // Texts of at most this many characters together count as small (for tests: 0 sends every
    // comparison to the background).
    void setForegroundLimit(qsizetype chars);
    // Whether a comparison is running on the worker thread.
    bool isComparing() const;
    // Stops the running comparison (Escape does it): the panes stay as they are and the result
    // stays out of date until the texts change and are compared.
    void stopComparison();
    // Whether the result is not that of the texts in the panes: from a change of a text (an edit,
    // the start of a load, an encoding choice) until the comparison of the new texts is applied.
    // Meanwhile nothing of it is drawn (no marks in the panes, no shapes on the strip) and Next and
    // Prev do not move the panes.
    bool isResultOutOfDate() const;

    // The File menu (FileCommands). Asks for a file for pane `index` in a file dialog, or for
    // both when `index` is -1 (the first file chosen goes to pane A, the second to B); what is
    // chosen is loaded as a drop is.
    void askForFiles(int index);
    // Loads files as a drop does: the first into pane `index`, the second into the other pane.
    void openFiles(const QStringList &files, int index);
    // Exchanges the panes' texts, kept bytes, encodings and titles; the texts are compared again.
    // Nothing happens while a text is coming in (a load or a decoding).
    void swapPanes();
    // Reads pane `index`'s file again, in the pane's encoding, keeping the pane's top line; a
    // pane that shows no file of its own (the demonstration text, bytes from a pipe) stays.
    void reloadFile(int index);
    // Both panes' files, read again.
    void reloadFiles();
    // What the panes show besides the text (the View menu); all on when the window opens, kept
    // for the window's life only. Lines: the differences' lines tinted, rules for one-sided
    // blocks, and the current difference drawn stronger in the panes and on the strip.
    enum class Mark { Lines, Characters, LineNumbers };
    void setMarkShown(Mark mark, bool shown);
    bool markShown(Mark mark) const { return m_marksShown[static_cast<size_t>(mark)]; }

    // How lines are compared (the View menu's ignore items, a launch's -w, -b, -i, -B): all off
    // when the window opens, kept for the window's life only. Setting other rules compares again.
    void setLineRules(const KestDiff::LineRules &rules);
    const KestDiff::LineRules &lineRules() const;

    // Read access for the program's other parts and for tests.
    TextPane *pane(int index) const { return m_panes[static_cast<size_t>(index)]; }
    QLineEdit *title(int index) const { return m_titles[static_cast<size_t>(index)]; }
    ModeTimer *pollTimer() const;
    ModeTimer *quietPeriodTimer() const;
    const std::vector<KestDiff::Difference> &differences() const;
    const std::vector<int32_t> &blockStartsA() const;
    const std::vector<int32_t> &blockStartsB() const;
    FindBar *findBar(int index) const { return m_findBars[static_cast<size_t>(index)]; }

    // Find (DiffWin_find.cpp): the find bar of the pane that has the focus, or last had it, opens;
    // next and previous step through its matches.
    void openFind();
    void findNext();
    void findPrevious();

Q_SIGNALS:
    void currentDifferenceChanged(int index);
    // The comparison's stateChanged passed on: once for every change of its state (the result
    // out of date, a run started or stopped, a hold, texts waiting for the poll) and once for
    // every result.
    void comparisonStateChanged();
    // A drop is about to give the panes other files.
    void filesDropped();

protected:
    // Compares the texts at once, on this thread, and applies the result; a comparison running
    // on the worker thread is stopped first.
    void compare();
    void updateStrip();

    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void showDemoTexts();
    void fillEncodingMenu(int index);
    // The View menu's encoding items, bound to chooseEncoding, and their check marks.
    std::map<QString, std::function<bool()>>
    withEncodingHandlers(std::map<QString, std::function<bool()>> handlers);
    void showEncodingItems();
    // The strip, the marks and the navigator follow the comparison (DiffWin_comparison.cpp).
    void wireComparison();
    void showComparisonState();
    // A new result: the strip's copy, the marks, the block starts and "All lines same !!" with
    // `lineEndings`, how the line endings differ when there are no differences.
    void showResult(const QString &lineEndings);
    // Marks (DiffWin_marks.cpp): the current difference is drawn stronger in the panes and on
    // the strip.
    void showCurrentDifference(int index);
    void toggleMark(Mark mark);
    // The counter, the overview maps, scrolling together (DiffWin_overview.cpp).
    void createWayfinding();
    void followComparisonState();
    void showCount();
    void mapLineChosen(int index, int line);
    // The ignore rules (DiffWin_ignore.cpp).
    void toggleLineRule(bool KestDiff::LineRules::*rule);
    void showLineRuleItems();
    void createLineEndingsNote();
    void placeLineEndingsNote();
    // "All lines same !!" and, with it, whether the line endings differ (`lineEndings`, empty
    // when they do not).
    void showSameTexts(bool same, const QString &lineEndings);
    void shareWidth();
    void setUpFind();
    // Resizes the window so that its content area (below the menu bar) has the given size.
    void resizeContent(QSize size);

    WindowHost &m_host;

    // The texts' comparison and its result; the strip, the marks and the navigator follow it.
    PairComparison *m_comparison = nullptr;
    // The panes' files, kept bytes, encodings, titles and fonts.
    PaneSources *m_sources = nullptr;

    // The View menu's check items.
    ViewOptions *m_viewOptions = nullptr;
    // Marks in the panes (session only).
    std::array<bool, 3> m_marksShown{true, true, true};
    PaneMarks *m_paneMarks = nullptr;
    DifferenceNavigator *m_navigator = nullptr;
    // Drops, the open dialogs, Swap Panes and Reload.
    FileCommands *m_fileCommands = nullptr;
    // The pane Find and Go to Line act on.
    FocusedPane *m_focusedPane = nullptr;

    // Finding the way: the count in the status line, a map beside each pane, the panes scrolled
    // together, Go to Line for the pane with the focus or the last pane that had it.
    DifferenceCounter *m_counter = nullptr;
    std::array<OverviewMap *, 2> m_maps{};
    ScrollTogether *m_scrollTogether = nullptr;
    GoToLineDialog *m_goToLine = nullptr;
    int m_goToLinePane = 0;

    // Controls, in creation order.
    QMenuBar *m_menuBar = nullptr;
    FilledRect *m_background = nullptr;
    std::array<TextPane *, 2> m_panes{};
    ConnectorStrip *m_strip = nullptr;
    FilledRect *m_navigationFrame = nullptr;
    QPushButton *m_nextButton = nullptr;
    QPushButton *m_prevButton = nullptr;
    QPushButton *m_topButton = nullptr;
    QPushButton *m_bottomButton = nullptr;
    std::array<FilledRect *, 2> m_titleFrames{};
    std::array<QLineEdit *, 2> m_titles{};
    std::array<BevelMenuButton *, 2> m_encodingButtons{};
    std::array<FilledRect *, 2> m_encodingCaptionFrames{};
    std::array<QLabel *, 2> m_encodingCaptions{};
    FilledRect *m_sameSample = nullptr;
    QLabel *m_sameCaption = nullptr;
    FilledRect *m_differentSample = nullptr;
    QLabel *m_differentCaption = nullptr;
    QPushButton *m_sameTextsBanner = nullptr;
    QLabel *m_lineEndingsNote = nullptr;

    // A find bar over each pane, and the pane Find acts on.
    std::array<FindBar *, 2> m_findBars{};

    EdgeLocks *m_locks = nullptr;
    // Single-shot: shares the width once more when the size has stopped changing.
    QTimer *m_resizeSettled = nullptr;
};

} // namespace Tandor
