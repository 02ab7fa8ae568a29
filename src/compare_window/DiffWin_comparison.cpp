#include "compare_window/DiffWin.h"

#include "compare_window/ComparisonRun.h"
#include "compare_window/ConnectorStrip.h"
#include "compare_window/DifferenceNavigator.h"
#include "compare_window/LineEndings.h"
#include "compare_window/PaneComparison.h"
#include "compare_window/PaneLines.h"
#include "compare_window/TextPane.h"

#include <QPushButton>
#include <QString>

#include <memory>
#include <utility>
#include <vector>

namespace Tandor {

void DiffWin::compare()
{
    retireRun();
    showProgress();
    const auto linesA = paneLines(m_panes[0]->store());
    const auto linesB = paneLines(m_panes[1]->store());
    KestDiff::RunControl control;
    auto differences = std::make_shared<const std::vector<KestDiff::Difference>>(
        *findPaneDifferences(*linesA, *linesB, m_lineRules, control));
    const QString lineEndings =
        differences->empty() ? lineEndingsDifference(m_panes[0]->store(), m_panes[1]->store())
                             : QString();
    applyComparison(std::move(differences), lineEndings);
}

// The worker takes copies of the panes' stores, which share their chunks. Small texts are
// waited for and applied here, as if compared on this thread; bigger ones go on in the background
// and report back through the event loop (comparisonEnded).
bool DiffWin::startComparison()
{
    retireRun();
    m_runEarly = false;
    m_runGeneration = m_textGeneration;
    const uint64_t number = ++m_runNumber;
    const uint64_t generation = m_runGeneration;
    auto ended = [this, number, generation](const ComparisonRun::Differences &differences,
                                            const QString &lineEndings) {
        QMetaObject::invokeMethod(
            this,
            [this, number, generation, differences, lineEndings] {
                comparisonEnded(number, generation, differences, lineEndings);
            },
            Qt::QueuedConnection);
    };
    const TextStore &textA = m_panes[0]->store();
    const TextStore &textB = m_panes[1]->store();
    m_run = std::make_unique<ComparisonRun>(textA, textB, ended, m_lineRules);
    if (isBackgroundPair()) {
        m_runClock.start();
        showProgress();
        return false;
    }
    m_run->wait();
    ComparisonRun::Differences differences = m_run->result();
    const QString lineEndings = m_run->lineEndings();
    retireRun();
    if (differences)
        applyComparison(std::move(differences), lineEndings);
    else
        setResultOutOfDate(true);
    return true;
}

bool DiffWin::isBackgroundPair() const
{
    return m_panes[0]->store().length() + m_panes[1]->store().length() > m_foregroundLimit;
}

void DiffWin::comparisonEnded(uint64_t number, uint64_t generation,
                              std::shared_ptr<const std::vector<KestDiff::Difference>> differences,
                              const QString &lineEndings)
{
    const bool current = m_run && number == m_runNumber;
    if (current) {
        retireRun();
        showProgress();
    }
    // The workers of all retired runs that have ended are done with their texts.
    std::erase_if(m_retiredRuns, [](const auto &run) { return run->hasEnded(); });
    if (!current)
        return;
    // Only a result for the texts as they stand is shown; every change of a text stops the run,
    // and one that finished meanwhile is left here.
    if (generation != m_textGeneration)
        return;
    if (!differences) {
        setResultOutOfDate(true);
        updateStrip();
        return;
    }
    // Started before the poll came for it: kept until it does.
    if (std::exchange(m_runEarly, false)) {
        m_earlyResult = EarlyResult{std::move(differences), lineEndings};
        return;
    }
    applyComparison(std::move(differences), lineEndings);
    updateStrip();
}

void DiffWin::stopComparison()
{
    if (!m_run)
        return;
    // Stopped before the poll came for it: the poll does not start it again.
    if (std::exchange(m_runEarly, false))
        m_textsChanged = false;
    retireRun();
    showProgress();
    setResultOutOfDate(true);
    m_strip->setToolTip(QStringLiteral("The comparison was stopped: the differences show once the "
                                       "texts change and are compared."));
    updateStrip();
    Q_EMIT comparisonStateChanged();
}

void DiffWin::retireRun()
{
    if (!m_run)
        return;
    m_run->stop();
    m_retiredRuns.push_back(std::move(m_run));
}

void DiffWin::endAllRuns()
{
    retireRun();
    for (auto &run : m_retiredRuns)
        run->stop();
    m_retiredRuns.clear();
}

// A finished result replaces the old one everywhere on the user-interface thread. "All lines same
// !!" tells whether the last comparison found any difference, so it is shown exactly when it found
// none, whatever changed the texts (a load, an encoding choice or typing).
void DiffWin::applyComparison(std::shared_ptr<const std::vector<KestDiff::Difference>> differences,
                              const QString &lineEndings)
{
    m_differences = std::move(differences);
    m_strip->setDifferences(m_differences);
    differencesReplaced();
    m_lastTopLines[0] = 0;
    m_lastTopLines[1] = 0;
    showSameTexts(m_differences->empty(), lineEndings);
    m_navigator->setDifferences(*m_differences);
    setResultOutOfDate(false);
    Q_EMIT comparisonStateChanged();
}

void DiffWin::updateStrip()
{
    m_strip->redraw();
}

} // namespace Tandor
