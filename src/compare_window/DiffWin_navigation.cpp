#include "compare_window/DiffWin.h"

#include "compare_window/PaneMarks.h"
#include "compare_window/TextPane.h"

#include <QScrollBar>

#include <algorithm>
#include <cstddef>

namespace Tandor {

// The buttons and the wheel over the strip only set the panes' top lines; the poll of m_pollTimer
// sees the new positions and redraws the strip.
//
// Next and Prev step through the list of differences from the place the buttons last left the
// panes (m_navigationPlace), not from where the panes stand: a pane cannot always scroll as far as
// a difference asks (its end or its start is on screen), and choosing from its top line would then
// pick the same difference again and leave others out of reach. So Top, then Next, Next, ...
// visits every difference in order, and Btm, then Prev, Prev, ... the same in reverse. The place
// holds only while both panes stand where the buttons put them: once the user scrolls either pane
// (its scroll bar, the keyboard, the wheel, also the wheel over the strip) or a new comparison
// result arrives, it is forgotten, and the next press chooses from the left pane's top line.

namespace {

// Lines shown above the first line of a difference when the buttons scroll to it.
int contextLines(const TextPane *left)
{
    return static_cast<int>(left->paneHeight() / 40.0);
}

} // namespace

void DiffWin::followScrolling()
{
    for (TextPane *pane : m_panes) {
        connect(pane->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &DiffWin::forgetPlaceIfScrolled);
    }
}

void DiffWin::forgetPlaceIfScrolled()
{
    if (m_navigating || !m_navigationPlace)
        return;
    if (m_panes[0]->topLine() != m_placeTopLines[0] || m_panes[1]->topLine() != m_placeTopLines[1])
        setNavigationPlace(std::nullopt);
}

// Records the place with the panes' top lines as they stand now, and tells of a new current
// difference.
void DiffWin::setNavigationPlace(std::optional<int> place)
{
    m_navigationPlace = place;
    m_placeTopLines = {m_panes[0]->topLine(), m_panes[1]->topLine()};
    const int count = static_cast<int>(m_blockStartsA.size());
    const int current = place && *place >= 0 && *place < count ? *place : -1;
    if (current == m_currentDifference)
        return;
    m_currentDifference = current;
    Q_EMIT currentDifferenceChanged(current);
}

// Context lines above the block's start in each pane, as far as each pane can scroll.
void DiffWin::moveToDifference(int index)
{
    const int context = contextLines(m_panes[0]);
    const size_t i = static_cast<size_t>(index);
    m_navigating = true;
    m_panes[0]->setTopLine(m_blockStartsA[i] - context);
    m_panes[1]->setTopLine(m_blockStartsB[i] - context);
    m_navigating = false;
    setNavigationPlace(index);
    showFirstChangedCharacters();
}

// Scrolls each pane sideways, where needed, to the first changed character of the current
// difference's first line; when the characters are still being searched, once they are found.
void DiffWin::showFirstChangedCharacters()
{
    const int index = m_currentDifference;
    m_columnsAwaited = false;
    if (index < 0 || m_resultOutOfDate)
        return;
    const std::optional<std::array<int, 2>> columns = m_paneMarks->firstChangedColumns(index);
    m_columnsAwaited = !columns;
    if (!columns)
        return;
    const size_t i = static_cast<size_t>(index);
    const std::array<int, 2> lines{m_blockStartsA[i], m_blockStartsB[i]};
    for (size_t pane = 0; pane < 2; ++pane) {
        if ((*columns)[pane] >= 0)
            m_panes[pane]->ensureColumnVisible(lines[pane], (*columns)[pane]);
    }
}

// The difference after the place the buttons left the panes at; after the last one, the last
// again. Without a place: the first difference that starts below the left pane's view by more than
// the context, so that one the panes already stand at is passed over.
void DiffWin::nextDifference()
{
    // The differences known are those of other texts.
    if (m_resultOutOfDate)
        return;
    if (m_blockStartsA.empty()) {
        const int end = m_panes[0]->textLength();
        m_panes[0]->setTopLine(end);
        m_panes[1]->setTopLine(end);
        return;
    }
    const int last = static_cast<int>(m_blockStartsA.size()) - 1;
    forgetPlaceIfScrolled();
    if (m_navigationPlace) {
        moveToDifference(std::min(*m_navigationPlace + 1, last));
        return;
    }
    const int context = contextLines(m_panes[0]);
    const int current = m_panes[0]->topLine();
    int i = 0;
    while (i <= last && !(m_blockStartsA[static_cast<size_t>(i)] - context > current))
        ++i;
    moveToDifference(std::min(i, last));
}

// The difference before the place the buttons left the panes at; before the first one, the first
// again. Without a place: the last difference that starts above the left pane's view by more than
// the context.
void DiffWin::previousDifference()
{
    if (m_resultOutOfDate)
        return;
    if (m_blockStartsA.empty()) {
        m_panes[0]->setTopLine(0);
        m_panes[1]->setTopLine(0);
        return;
    }
    forgetPlaceIfScrolled();
    if (m_navigationPlace) {
        moveToDifference(std::max(*m_navigationPlace - 1, 0));
        return;
    }
    const int context = contextLines(m_panes[0]);
    const int current = m_panes[0]->topLine();
    int k = static_cast<int>(m_blockStartsA.size());
    while (k > 0 && !(m_blockStartsA[static_cast<size_t>(k - 1)] - context < current))
        --k;
    moveToDifference(std::max(k - 1, 0));
}

// Before the first difference: Next goes to the first.
void DiffWin::toTop()
{
    m_navigating = true;
    m_panes[0]->setTopLine(0);
    m_panes[1]->setTopLine(0);
    m_navigating = false;
    setNavigationPlace(-1);
}

// The length of each pane's own text is never smaller than its last line index, so each pane shows
// the end of its own text. After the last difference: Prev goes to the last.
void DiffWin::toBottom()
{
    m_navigating = true;
    for (TextPane *pane : m_panes)
        pane->setTopLine(pane->textLength());
    m_navigating = false;
    setNavigationPlace(static_cast<int>(m_blockStartsA.size()));
}

// Scrolled together, the right pane follows the left one to its corresponding line.
void DiffWin::scrollBothPanes(int lines)
{
    for (TextPane *pane : m_panes) {
        pane->setTopLine(pane->topLine() + lines);
        if (scrollsTogether())
            break;
    }
}

} // namespace Tandor
