#include "compare_window/DiffWin.h"

#include "compare_window/DifferenceCounter.h"
#include "compare_window/DifferenceNavigator.h"
#include "compare_window/GoToLineDialog.h"
#include "compare_window/OverviewMap.h"
#include "compare_window/PairComparison.h"
#include "compare_window/ScrollTogether.h"
#include "compare_window/TextPane.h"
#include "compare_window/ViewOptions.h"
#include "widgets/EdgeLocks.h"
#include "widgets/FilledRect.h"

#include <QStatusBar>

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

// What helps find the way through the differences besides the buttons: the count in the status
// line below the content area (which covers none of the controls), a map beside each pane, and
// scrolling the panes together. Each follows comparisonStateChanged and currentDifferenceChanged.
void DiffWin::createWayfinding()
{
    QStatusBar *statusLine = statusBar();
    statusLine->setObjectName(QStringLiteral("statusLine"));
    statusLine->setSizeGripEnabled(false);
    m_counter = new DifferenceCounter(statusLine);
    statusLine->addPermanentWidget(m_counter);

    using L = EdgeLocks;
    const QPoint origin = m_background->mapTo(centralWidget(), QPoint(0, 0));
    for (int i = 0; i < 2; ++i) {
        auto *map = new OverviewMap(i, *m_panes[size_t(i)], m_background);
        m_maps[size_t(i)] = map;
        map->setGeometry(QRect(i == 0 ? mapLeftOfA : mapLeftOfB, mapTop, mapWidth, mapHeight)
                             .translated(-origin));
        m_locks->add(map, i == 0 ? L::Left | L::Top | L::Bottom : L::Right | L::Top | L::Bottom);
        connect(map, &OverviewMap::lineChosen, this, &DiffWin::mapLineChosen);
    }

    // The buttons move both panes where they want them; neither follows the other meanwhile.
    m_scrollTogether = new ScrollTogether(
        m_panes[0], m_panes[1], [this] { return m_navigator->isMoving(); }, this);
    setScrollTogether(false);

    m_goToLine = new GoToLineDialog(this);
    connect(m_goToLine, &GoToLineDialog::lineChosen, this,
            [this](int line) { goToLine(m_goToLinePane, line); });

    connect(this, &DiffWin::comparisonStateChanged, this, &DiffWin::followComparisonState);
    connect(this, &DiffWin::currentDifferenceChanged, this, [this](int index) {
        for (OverviewMap *map : m_maps)
            map->setCurrentDifference(index);
        showCount();
    });
    followComparisonState();
}

void DiffWin::followComparisonState()
{
    const PairComparison::Differences &differences = m_comparison->differences();
    const bool outOfDate = m_comparison->isResultOutOfDate();
    for (OverviewMap *map : m_maps) {
        map->setDifferences(differences, outOfDate);
        map->setCurrentDifference(currentDifference());
    }
    m_scrollTogether->setDifferences(differences, outOfDate);
    showCount();
}

// An out-of-date result counts nothing: its texts are being compared (or loaded, or wait for the
// quiet period after typing), or their comparison was stopped.
void DiffWin::showCount()
{
    using Result = DifferenceCounter::Result;
    Result result = Result::Current;
    if (m_comparison->isResultOutOfDate())
        result = m_comparison->isPending() ? Result::Comparing : Result::Stopped;
    m_counter->setCount(result, int(differences().size()), currentDifference());
}

// The chosen line goes to the middle of its pane. The other pane shows the lines that correspond
// to it, as the buttons would; scrolled together it follows by itself.
void DiffWin::mapLineChosen(int index, int line)
{
    TextPane *pane = m_panes[size_t(index)];
    pane->setTopLine(line - pane->rowsShown() / 2);
    if (scrollsTogether() || isResultOutOfDate())
        return;
    m_panes[size_t(1 - index)]->setTopLine(m_scrollTogether->followingTop(index, pane->topLine()));
}

void DiffWin::setScrollTogether(bool on)
{
    m_scrollTogether->setOn(on);
    m_viewOptions->setChecked(ViewOptions::Item::ScrollTogether, on);
}

bool DiffWin::scrollsTogether() const
{
    return m_scrollTogether && m_scrollTogether->isOn();
}

} // namespace Tandor
