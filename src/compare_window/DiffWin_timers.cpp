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

void DiffWin::textsChanging()
{
    ++m_textGeneration;
    retireRun();
    m_runEarly = false;
    m_earlyResult.reset();
    showProgress();
    m_textsChanged = true;
    setResultOutOfDate(true);
    Q_EMIT comparisonStateChanged();
}

void DiffWin::endQuietPeriod()
{
    m_pollTimer->setMode(ModeTimer::Multiple);
}

// Texts that came in whole (loads, a decoding) reach the comparison by the same road as an edit:
// the poll compares them once the quiet period is over. A big pair's engine work needs no wait,
// though: it starts on the worker as soon as the texts are in, and the poll takes its result, so
// the result shows when the poll would have shown it, or as soon after as the engine is done.
// Any change of the texts meanwhile stops it, as it stops every comparison.
void DiffWin::compareAfterHolds()
{
    if (m_holds > 0 || !m_textsChanged || m_run || !isBackgroundPair())
        return;
    startComparison();
    m_runEarly = true;
}

bool DiffWin::takeEarlyResult()
{
    if (!m_earlyResult || m_runGeneration != m_textGeneration)
        return false;
    EarlyResult early = std::move(*m_earlyResult);
    m_earlyResult.reset();
    applyComparison(std::move(early.differences), early.lineEndings);
    return true;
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
        if (m_run && m_runEarly && m_runGeneration == m_textGeneration) {
            // Started early and still going: the strip is drawn when it ends.
            m_runEarly = false;
            if (!moved)
                return;
        } else if (!takeEarlyResult() && !startComparison() && !moved) {
            return;
        }
    }
    updateStrip();
}

} // namespace Tandor
