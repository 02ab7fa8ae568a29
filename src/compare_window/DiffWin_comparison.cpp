#include "compare_window/DiffWin.h"

#include "compare_window/ConnectorStrip.h"
#include "compare_window/DifferenceNavigator.h"
#include "compare_window/PairComparison.h"
#include "compare_window/PaneMarks.h"

#include <QString>

namespace Tandor {

// The strip, the marks, the navigator and "All lines same !!" follow the comparison: its state
// first, then, for a result, the result itself. The window's comparisonStateChanged passes the
// state on to the wayfinding.
void DiffWin::wireComparison()
{
    connect(m_comparison, &PairComparison::stateChanged, this, &DiffWin::showComparisonState);
    connect(m_comparison, &PairComparison::stateChanged, this, &DiffWin::comparisonStateChanged);
    connect(m_comparison, &PairComparison::resultApplied, this, &DiffWin::showResult);
    connect(m_comparison, &PairComparison::topLinesMoved, this, &DiffWin::updateStrip);
}

// An out-of-date result is not drawn: the panes lose its marks and the strip its shapes (it is
// painted grey) until the comparison of the texts as they stand is applied, and there is no current
// difference meanwhile.
void DiffWin::showComparisonState()
{
    const bool outOfDate = m_comparison->isResultOutOfDate();
    if (!outOfDate)
        m_strip->setToolTip(ConnectorStrip::usualToolTip());
    else if (m_comparison->isPending())
        m_strip->setToolTip(QStringLiteral("The texts are not compared yet."));
    else
        m_strip->setToolTip(QStringLiteral("The comparison was stopped: the differences show once "
                                           "the texts change and are compared."));
    if (outOfDate == m_strip->isOutOfDate())
        return;
    m_navigator->setOutOfDate(outOfDate);
    m_strip->setOutOfDate(outOfDate);
    // A result coming in date is drawn with the result (showResult).
    if (!outOfDate)
        return;
    m_paneMarks->setDifferences(nullptr);
    updateStrip();
}

// A finished result replaces the old one everywhere. "All lines same !!" tells whether the last
// comparison found any difference, so it is shown exactly when it found none, whatever changed the
// texts (a load, an encoding choice or typing).
void DiffWin::showResult(const QString &lineEndings)
{
    const PairComparison::Differences &differences = m_comparison->differences();
    m_strip->setDifferences(differences);
    m_paneMarks->setDifferences(differences);
    showSameTexts(differences->empty(), lineEndings);
    // The navigation place is forgotten with every new result, which tells of the current
    // difference through currentDifferenceChanged.
    m_navigator->setDifferences(*differences);
    updateStrip();
}

void DiffWin::updateStrip()
{
    m_strip->redraw();
}

// What the program's other parts and the tests ask of the comparison.
std::shared_ptr<void> DiffWin::holdComparison()
{
    return m_comparison->hold();
}

bool DiffWin::isComparisonHeld() const
{
    return m_comparison->isHeld();
}

void DiffWin::poll()
{
    m_comparison->poll();
}

void DiffWin::compare()
{
    m_comparison->compare();
}

void DiffWin::setForegroundLimit(qsizetype chars)
{
    m_comparison->setForegroundLimit(chars);
}

bool DiffWin::isComparing() const
{
    return m_comparison->isComparing();
}

void DiffWin::stopComparison()
{
    m_comparison->stopComparison();
}

bool DiffWin::isResultOutOfDate() const
{
    return m_comparison->isResultOutOfDate();
}

const KestDiff::LineRules &DiffWin::lineRules() const
{
    return m_comparison->lineRules();
}

ModeTimer *DiffWin::pollTimer() const
{
    return m_comparison->pollTimer();
}

ModeTimer *DiffWin::quietPeriodTimer() const
{
    return m_comparison->quietPeriodTimer();
}

const std::vector<KestDiff::Difference> &DiffWin::differences() const
{
    return *m_comparison->differences();
}

} // namespace Tandor
