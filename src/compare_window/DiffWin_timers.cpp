#include "compare_window/DiffWin.h"

#include "compare_window/TextPane.h"
#include "widgets/ModeTimer.h"

namespace Tandor {

// Every change of a pane's text holds the poll off and arms m_quietPeriodTimer, which lets the poll
// run again half a second later; a burst of typing thus leads to one comparison once it pauses.
// A change also stops the comparison of the texts as they were, and the result is out of date
// from then on.
void DiffWin::noteTextChange()
{
    textsChanging();
    m_pollTimer->setMode(ModeTimer::Off);
    m_quietPeriodTimer->setMode(ModeTimer::Single);
}

void DiffWin::noteEdit()
{
    m_editWaiting = true;
    noteTextChange();
}

void DiffWin::textsChanging()
{
    ++m_textGeneration;
    retireRun();
    showProgress();
    m_textsChanged = true;
    setResultOutOfDate(true);
    Q_EMIT comparisonStateChanged();
}

void DiffWin::endQuietPeriod()
{
    m_editWaiting = false;
    m_pollTimer->setMode(ModeTimer::Multiple);
}

// Texts that came in whole (loads, a decoding) are not typing that may go on: the quiet period
// they armed is over at once, and the poll compares them as soon as the last hold is released.
// An edit made meanwhile keeps its quiet period, as any edit does.
void DiffWin::compareAfterHolds()
{
    if (m_holds > 0 || m_editWaiting || !m_textsChanged)
        return;
    m_quietPeriodTimer->setMode(ModeTimer::Off);
    m_pollTimer->setMode(ModeTimer::Multiple);
    poll();
}

// The poll: redraws the strip when a pane has scrolled since the last look, and compares first
// when a text has changed, unless texts are still coming (holdComparison). Does nothing while
// neither happened.
void DiffWin::poll()
{
    const int top0 = m_panes[0]->topLine();
    const int top1 = m_panes[1]->topLine();
    const bool moved = top0 != m_lastTopLines[0] || top1 != m_lastTopLines[1];
    const bool compareNow = m_textsChanged && m_holds == 0;
    if (!moved && !compareNow)
        return;
    if (top0 != m_lastTopLines[0])
        m_lastTopLines[0] = top0;
    if (top1 != m_lastTopLines[1])
        m_lastTopLines[1] = top1;
    // A comparison that goes on in the background draws when it ends.
    if (compareNow) {
        m_textsChanged = false;
        if (!startComparison() && !moved)
            return;
    }
    updateStrip();
}

} // namespace Tandor
