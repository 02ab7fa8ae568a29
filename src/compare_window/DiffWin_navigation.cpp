#include "compare_window/DiffWin.h"

#include "compare_window/TextPane.h"

#include <cstddef>

namespace Tandor {

// The buttons and the wheel over the strip only set the panes' top lines; the poll of m_pollTimer
// sees the new positions and redraws the strip.

namespace {

// Lines shown above the first line of a difference when the buttons scroll to it.
int contextLines(const TextPane *left)
{
    return static_cast<int>(left->paneHeight() / 40.0);
}

} // namespace

// To the first difference that starts below the current view by more than the context. A
// difference the panes already stand at is passed over; after the last one, the last again.
void DiffWin::nextDifference()
{
    const int context = contextLines(m_panes[0]);
    const int current = m_panes[0]->topLine();
    if (m_blockStartsA.empty()) {
        setCurrentDifference(-1);
        const int end = m_panes[0]->textLength();
        m_panes[0]->setTopLine(end);
        m_panes[1]->setTopLine(end);
        return;
    }
    std::size_t i = 0;
    while (i < m_blockStartsA.size() && !(m_blockStartsA[i] - context > current))
        ++i;
    if (i == m_blockStartsA.size())
        i = m_blockStartsA.size() - 1;
    setCurrentDifference(static_cast<int>(i));
    m_panes[0]->setTopLine(m_blockStartsA[i] - context);
    m_panes[1]->setTopLine(m_blockStartsB[i] - context);
}

// To the last difference that starts above the current view by more than the context; before the
// first one, the first again.
void DiffWin::previousDifference()
{
    const int context = contextLines(m_panes[0]);
    const int current = m_panes[0]->topLine();
    if (m_blockStartsA.empty()) {
        setCurrentDifference(-1);
        m_panes[0]->setTopLine(0);
        m_panes[1]->setTopLine(0);
        return;
    }
    std::size_t k = m_blockStartsA.size();
    while (k > 0 && !(m_blockStartsA[k - 1] - context < current))
        --k;
    k = k > 0 ? k - 1 : 0;
    setCurrentDifference(static_cast<int>(k));
    m_panes[0]->setTopLine(m_blockStartsA[k] - context);
    m_panes[1]->setTopLine(m_blockStartsB[k] - context);
}

void DiffWin::toTop()
{
    setCurrentDifference(-1);
    m_panes[0]->setTopLine(0);
    m_panes[1]->setTopLine(0);
}

// The length of each pane's own text is never smaller than its last line index, so each pane shows
// the end of its own text.
void DiffWin::toBottom()
{
    setCurrentDifference(-1);
    for (TextPane *pane : m_panes)
        pane->setTopLine(pane->textLength());
}

void DiffWin::scrollBothPanes(int lines)
{
    for (TextPane *pane : m_panes)
        pane->setTopLine(pane->topLine() + lines);
}

} // namespace Tandor
