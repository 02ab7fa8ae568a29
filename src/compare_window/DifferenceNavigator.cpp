#include "compare_window/DifferenceNavigator.h"

#include "compare_window/PaneMarks.h"
#include "compare_window/TextPane.h"

#include <QScrollBar>

#include <algorithm>
#include <cstddef>

namespace Tandor {

namespace {

// Lines shown above the first line of a difference when the buttons scroll to it.
int contextLines(const TextPane *left)
{
    return static_cast<int>(left->paneHeight() / 40.0);
}

} // namespace

DifferenceNavigator::DifferenceNavigator(std::array<TextPane *, 2> panes, PaneMarks &marks,
                                         std::function<bool()> scrollsTogether, QObject *parent)
    : QObject(parent)
    , m_panes(panes)
    , m_marks(marks)
    , m_scrollsTogether(std::move(scrollsTogether))
{
    for (TextPane *pane : m_panes) {
        connect(pane->verticalScrollBar(), &QScrollBar::valueChanged, this,
                &DifferenceNavigator::forgetPlaceIfScrolled);
    }
    connect(&m_marks, &PaneMarks::runsFound, this, [this] {
        if (m_columnsAwaited)
            showFirstChangedCharacters();
    });
}

void DifferenceNavigator::setDifferences(const std::vector<KestDiff::Difference> &differences)
{
    std::optional<int> place;
    forgetPlaceIfScrolled();
    if (m_place && *m_place < 0)
        place = -1;
    else if (m_place && *m_place >= differenceCount())
        place = static_cast<int>(differences.size());
    m_blockStartsA.clear();
    m_blockStartsB.clear();
    m_blockStartsA.reserve(differences.size());
    m_blockStartsB.reserve(differences.size());
    for (const KestDiff::Difference &d : differences) {
        m_blockStartsA.push_back(d.DeletedStart());
        m_blockStartsB.push_back(d.AddedStart());
    }
    setPlace(place);
}

void DifferenceNavigator::setOutOfDate(bool outOfDate)
{
    m_outOfDate = outOfDate;
    if (outOfDate && m_current >= 0) {
        m_current = -1;
        Q_EMIT currentDifferenceChanged(-1);
    }
}

void DifferenceNavigator::forgetPlaceIfScrolled()
{
    if (m_moving || !m_place)
        return;
    if (m_panes[0]->topLine() != m_placeTopLines[0] || m_panes[1]->topLine() != m_placeTopLines[1])
        setPlace(std::nullopt);
}

void DifferenceNavigator::setPlace(std::optional<int> place)
{
    m_place = place;
    m_placeTopLines = {m_panes[0]->topLine(), m_panes[1]->topLine()};
    const int current = place && *place >= 0 && *place < differenceCount() ? *place : -1;
    if (current == m_current)
        return;
    m_current = current;
    Q_EMIT currentDifferenceChanged(current);
}

// Context lines above the block's start in each pane, as far as each pane can scroll.
void DifferenceNavigator::moveTo(int index)
{
    const int context = contextLines(m_panes[0]);
    const size_t i = static_cast<size_t>(index);
    m_moving = true;
    m_panes[0]->setTopLine(m_blockStartsA[i] - context);
    m_panes[1]->setTopLine(m_blockStartsB[i] - context);
    m_moving = false;
    setPlace(index);
    showFirstChangedCharacters();
}

// Scrolls each pane sideways, where needed, to the first changed character of the current
// difference's first line; when the characters are still being searched, once they are found.
void DifferenceNavigator::showFirstChangedCharacters()
{
    const int index = m_current;
    m_columnsAwaited = false;
    if (index < 0 || m_outOfDate)
        return;
    const std::optional<std::array<int, 2>> columns = m_marks.firstChangedColumns(index);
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
void DifferenceNavigator::next()
{
    // The differences known are those of other texts.
    if (m_outOfDate)
        return;
    if (m_blockStartsA.empty()) {
        const int end = m_panes[0]->textLength();
        m_panes[0]->setTopLine(end);
        m_panes[1]->setTopLine(end);
        return;
    }
    const int last = differenceCount() - 1;
    forgetPlaceIfScrolled();
    if (m_place) {
        moveTo(std::min(*m_place + 1, last));
        return;
    }
    const int context = contextLines(m_panes[0]);
    const int current = m_panes[0]->topLine();
    int i = 0;
    while (i <= last && !(m_blockStartsA[static_cast<size_t>(i)] - context > current))
        ++i;
    moveTo(std::min(i, last));
}

// The difference before the place the buttons left the panes at; before the first one, the first
// again. Without a place: the last difference that starts above the left pane's view by more than
// the context.
void DifferenceNavigator::previous()
{
    if (m_outOfDate)
        return;
    if (m_blockStartsA.empty()) {
        m_panes[0]->setTopLine(0);
        m_panes[1]->setTopLine(0);
        return;
    }
    forgetPlaceIfScrolled();
    if (m_place) {
        moveTo(std::max(*m_place - 1, 0));
        return;
    }
    const int context = contextLines(m_panes[0]);
    const int current = m_panes[0]->topLine();
    int k = differenceCount();
    while (k > 0 && !(m_blockStartsA[static_cast<size_t>(k - 1)] - context < current))
        --k;
    moveTo(std::max(k - 1, 0));
}

// Before the first difference: Next goes to the first.
void DifferenceNavigator::toTop()
{
    m_moving = true;
    m_panes[0]->setTopLine(0);
    m_panes[1]->setTopLine(0);
    m_moving = false;
    setPlace(-1);
}

// The length of each pane's own text is never smaller than its last line index, so each pane shows
// the end of its own text. After the last difference: Prev goes to the last.
void DifferenceNavigator::toBottom()
{
    m_moving = true;
    for (TextPane *pane : m_panes)
        pane->setTopLine(pane->textLength());
    m_moving = false;
    setPlace(differenceCount());
}

// Scrolled together, the right pane follows the left one to its corresponding line.
void DifferenceNavigator::scrollBoth(int lines)
{
    for (TextPane *pane : m_panes) {
        pane->setTopLine(pane->topLine() + lines);
        if (m_scrollsTogether())
            break;
    }
}

} // namespace Tandor
