#pragma once

#include <QObject>

#include <array>

class QStatusBar;
class QString;
class QWidget;

namespace Tandor {

class DifferenceCounter;
class DifferenceNavigator;
class EdgeLocks;
class FindBar;
class FocusedPane;
class GoToLineDialog;
class OverviewMap;
class PairComparison;
class ScrollTogether;
class TextPane;
class ViewOptions;

// What helps find the way through the texts besides the navigation buttons: the count of
// differences in the status line below the content area (which covers none of the controls), a
// map beside each pane, scrolling the panes together, Go to Line and Find. The count and the maps
// follow the comparison's state and the navigator's current difference. Go to Line and Find act
// on the pane FocusedPane names: the one that has the focus, or last had it.
class Wayfinding : public QObject
{
    Q_OBJECT
public:
    // The maps stand in `background`, held by `locks`; the counter goes into `statusLine`, the
    // Go to Line dialog over `window`, which owns all of it.
    Wayfinding(std::array<TextPane *, 2> panes, const PairComparison &comparison,
               const DifferenceNavigator &navigator, ViewOptions &items, QWidget *background,
               EdgeLocks &locks, QStatusBar *statusLine, QWidget *window);

    // "Scroll panes together" (View menu): off when the window opens, kept for its life only.
    void setScrollTogether(bool on);
    bool scrollsTogether() const;

    // Go to Line asks for a line of the pane that has the focus, or last had it; goToLine scrolls
    // pane `index` to line `line` (0-based) with the caret at its start, and gives it the focus.
    void askForLine();
    void goToLine(int index, int line);

    // Find: the find bar of the pane that has the focus, or last had it, opens; next and previous
    // step through its matches.
    void openFind();
    void findNext();
    void findPrevious();
    FindBar *findBar(int index) const { return m_findBars[size_t(index)]; }

    // While a launch waits for data from a pipe, the counter names it (`source`) in place of
    // "comparing…"; an empty source ends that.
    void showAwaited(const QString &source);

private:
    void followComparisonState();
    void showCount();
    void mapLineChosen(int index, int line);
    FindBar &focusedFindBar() const;

    std::array<TextPane *, 2> m_panes;
    const PairComparison &m_comparison;
    const DifferenceNavigator &m_navigator;
    ViewOptions &m_items;
    FocusedPane *m_focusedPane = nullptr;
    DifferenceCounter *m_counter = nullptr;
    std::array<OverviewMap *, 2> m_maps{};
    ScrollTogether *m_scrollTogether = nullptr;
    GoToLineDialog *m_goToLine = nullptr;
    std::array<FindBar *, 2> m_findBars{};
};

} // namespace Tandor
