#include "compare_window/Wayfinding.h"

#include "compare_window/DifferenceCounter.h"
#include "compare_window/DifferenceNavigator.h"
#include "compare_window/FindBar.h"
#include "compare_window/FocusedPane.h"
#include "compare_window/GoToLineDialog.h"
#include "compare_window/OverviewMap.h"
#include "compare_window/PairComparison.h"
#include "compare_window/ScrollTogether.h"
#include "compare_window/TextPane.h"
#include "compare_window/ViewOptions.h"
#include "widgets/EdgeLocks.h"

#include <QStatusBar>

#include <algorithm>

namespace Tandor {

namespace {

// The overview maps stand in the margins outside the panes, each 12 pixels wide, 2 from its pane
// and 6 from the content edge, as tall as the panes (content coordinates at the design size).
constexpr int mapWidth = 12;
constexpr int mapTop = 59;
constexpr int mapHeight = 402;
constexpr int mapLeftOfA = 6;
constexpr int mapLeftOfB = 672 - 6 - mapWidth;

} // namespace

Wayfinding::Wayfinding(std::array<TextPane *, 2> panes, const PairComparison &comparison,
                       const DifferenceNavigator &navigator, ViewOptions &items,
                       QWidget *background, EdgeLocks &locks, QStatusBar *statusLine,
                       QWidget *window)
    : QObject(window)
    , m_panes(panes)
    , m_comparison(comparison)
    , m_navigator(navigator)
    , m_items(items)
{
    m_focusedPane = new FocusedPane(panes, this);

    statusLine->setObjectName(QStringLiteral("statusLine"));
    statusLine->setSizeGripEnabled(false);
    m_counter = new DifferenceCounter(statusLine);
    statusLine->addPermanentWidget(m_counter);

    using L = EdgeLocks;
    const QPoint origin = locks.contentRect(background).topLeft();
    for (int i = 0; i < 2; ++i) {
        auto *map = new OverviewMap(i, *m_panes[size_t(i)], background);
        m_maps[size_t(i)] = map;
        map->setGeometry(QRect(i == 0 ? mapLeftOfA : mapLeftOfB, mapTop, mapWidth, mapHeight)
                             .translated(-origin));
        locks.add(map, i == 0 ? L::Left | L::Top | L::Bottom : L::Right | L::Top | L::Bottom);
        connect(map, &OverviewMap::lineChosen, this, &Wayfinding::mapLineChosen);
    }

    // The buttons move both panes where they want them; neither follows the other meanwhile.
    m_scrollTogether = new ScrollTogether(
        m_panes[0], m_panes[1], [&navigator] { return navigator.isMoving(); }, this);
    setScrollTogether(false);

    m_goToLine = new GoToLineDialog(window);
    connect(m_goToLine, &GoToLineDialog::lineChosen, this, &Wayfinding::goToLine);

    // Each pane has a find bar of its own.
    for (size_t i = 0; i < 2; ++i)
        m_findBars[i] = new FindBar(*m_panes[i]);

    connect(&comparison, &PairComparison::stateChanged, this, &Wayfinding::followComparisonState);
    connect(&navigator, &DifferenceNavigator::currentDifferenceChanged, this, [this](int index) {
        for (OverviewMap *map : m_maps)
            map->setCurrentDifference(index);
        showCount();
    });
    followComparisonState();
}

void Wayfinding::followComparisonState()
{
    const PairComparison::Differences &differences = m_comparison.differences();
    const bool outOfDate = m_comparison.isResultOutOfDate();
    for (OverviewMap *map : m_maps) {
        map->setDifferences(differences, outOfDate);
        map->setCurrentDifference(m_navigator.currentDifference());
    }
    m_scrollTogether->setDifferences(differences, outOfDate);
    showCount();
}

// An out-of-date result counts nothing: its texts are being compared (or loaded, or wait for the
// quiet period after typing), or their comparison was stopped.
void Wayfinding::showCount()
{
    using Result = DifferenceCounter::Result;
    Result result = Result::Current;
    if (m_comparison.isResultOutOfDate())
        result = m_comparison.isPending() ? Result::Comparing : Result::Stopped;
    m_counter->setCount(result, int(m_comparison.differences()->size()),
                        m_navigator.currentDifference());
}

void Wayfinding::showAwaited(const QString &source)
{
    m_counter->setAwaited(source);
    showCount();
}

// The chosen line goes to the middle of its pane. The other pane shows the lines that correspond
// to it, as the buttons would; scrolled together it follows by itself.
void Wayfinding::mapLineChosen(int index, int line)
{
    TextPane *pane = m_panes[size_t(index)];
    pane->setTopLine(line - pane->rowsShown() / 2);
    if (scrollsTogether() || m_comparison.isResultOutOfDate())
        return;
    m_panes[size_t(1 - index)]->setTopLine(m_scrollTogether->followingTop(index, pane->topLine()));
}

void Wayfinding::setScrollTogether(bool on)
{
    m_scrollTogether->setOn(on);
    m_items.setChecked(ViewOptions::Item::ScrollTogether, on);
}

bool Wayfinding::scrollsTogether() const
{
    return m_scrollTogether->isOn();
}

// The dialog remembers which text it asks about, so the line goes to that pane whatever has the
// focus when the answer comes.
void Wayfinding::askForLine()
{
    const int index = m_focusedPane->index();
    const TextPane *pane = m_panes[size_t(index)];
    const int caretLine = int(pane->store().lineAt(pane->caret()));
    m_goToLine->ask(index, pane->lineCount(), caretLine + 1);
}

// A line already on screen is not moved; any other goes to the middle of the pane.
void Wayfinding::goToLine(int index, int line)
{
    TextPane *pane = m_panes[size_t(index)];
    line = std::clamp(line, 0, pane->lineCount() - 1);
    if (line < pane->topLine() || line >= pane->topLine() + pane->rowsShown())
        pane->setTopLine(line - pane->rowsShown() / 2);
    pane->setCaret(pane->lineStart(line));
    pane->setFocus(Qt::OtherFocusReason);
}

// A find bar's field counts as its pane.
FindBar &Wayfinding::focusedFindBar() const
{
    return *m_findBars[size_t(m_focusedPane->index())];
}

void Wayfinding::openFind()
{
    focusedFindBar().open();
}

void Wayfinding::findNext()
{
    focusedFindBar().findNext();
}

void Wayfinding::findPrevious()
{
    focusedFindBar().findPrevious();
}

} // namespace Tandor
