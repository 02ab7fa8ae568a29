#include "compare_window/PairComparison.h"

#include "compare_window/ComparisonRun.h"
#include "compare_window/LineEndings.h"
#include "compare_window/PaneComparison.h"
#include "compare_window/PaneLines.h"
#include "text_view/TextView.h"
#include "widgets/ModeTimer.h"

#include <QPointer>

#include <utility>

namespace Tandor {

PairComparison::PairComparison(std::array<TextView *, 2> panes, QObject *parent)
    : QObject(parent)
    , m_panes(panes)
{
    m_pollTimer = new ModeTimer(100, ModeTimer::Multiple, this);
    m_pollTimer->setObjectName(QStringLiteral("pollTimer"));
    connect(m_pollTimer, &ModeTimer::action, this, &PairComparison::poll);
    m_quietPeriodTimer = new ModeTimer(500, ModeTimer::Off, this);
    m_quietPeriodTimer->setObjectName(QStringLiteral("quietPeriodTimer"));
    connect(m_quietPeriodTimer, &ModeTimer::action, this, &PairComparison::endQuietPeriod);
    for (TextView *pane : m_panes) {
        connect(pane, &TextView::contentsChanged, this, &PairComparison::noteTextChange);
        connect(pane, &TextView::textReplaced, this, &PairComparison::noteTextChange);
    }
}

PairComparison::~PairComparison()
{
    endAllRuns();
}

PairComparison::State PairComparison::state() const
{
    return {m_resultOutOfDate, m_holds > 0, m_textsChanged, m_run ? m_runNumber : 0};
}

void PairComparison::announce()
{
    const State now = state();
    if (now == m_told)
        return;
    m_told = now;
    Q_EMIT stateChanged();
}

int64_t PairComparison::rowsDone() const
{
    return m_run ? m_run->rowsDone() : 0;
}

int64_t PairComparison::rowsExpected() const
{
    return m_run ? m_run->rowsExpected() : 0;
}

// Every change of a pane's text holds the poll off and arms m_quietPeriodTimer, which lets the poll
// run again half a second later; a burst of typing thus leads to one comparison once it pauses.
void PairComparison::noteTextChange()
{
    textsChanging();
    m_pollTimer->setMode(ModeTimer::Off);
    m_quietPeriodTimer->setMode(ModeTimer::Single);
}

void PairComparison::textsChanging()
{
    ++m_textGeneration;
    retireRun();
    m_runEarly = false;
    m_earlyResult.reset();
    m_textsChanged = true;
    m_resultOutOfDate = true;
    announce();
}

void PairComparison::endQuietPeriod()
{
    m_pollTimer->setMode(ModeTimer::Multiple);
}

std::shared_ptr<void> PairComparison::hold()
{
    if (m_holds++ == 0)
        m_busyClock.start();
    textsChanging();
    const QPointer<PairComparison> self(this);
    return std::shared_ptr<void>(nullptr, [self](void *) {
        if (self)
            self->releaseHold();
    });
}

// The comparison starts on the next turn of the event loop, once the caller that released the
// last hold has returned (a load returns before its texts are compared).
void PairComparison::releaseHold()
{
    if (--m_holds != 0)
        return;
    announce();
    QMetaObject::invokeMethod(this, &PairComparison::compareAfterHolds, Qt::QueuedConnection);
}

// Texts that came in whole (loads, a decoding) reach the comparison by the same road as an edit:
// the poll compares them once the quiet period is over. A big pair's engine work needs no wait,
// though: it starts on the worker as soon as the texts are in, and the poll takes its result, so
// the result shows when the poll would have shown it, or as soon after as the engine is done.
// Any change of the texts meanwhile stops it, as it stops every comparison.
void PairComparison::compareAfterHolds()
{
    if (m_holds > 0 || !m_textsChanged || m_run || !isBackgroundPair())
        return;
    startComparison();
    m_runEarly = true;
}

bool PairComparison::takeEarlyResult()
{
    if (!m_earlyResult || m_runGeneration != m_textGeneration)
        return false;
    EarlyResult early = std::move(*m_earlyResult);
    m_earlyResult.reset();
    apply(std::move(early.differences), early.lineEndings);
    return true;
}

// Compares first when a text has changed, unless texts are still coming; does nothing while
// neither a change nor a scroll happened.
void PairComparison::poll()
{
    const qsizetype top0 = m_panes[0]->topLine();
    const qsizetype top1 = m_panes[1]->topLine();
    const bool moved = top0 != m_lastTopLines[0] || top1 != m_lastTopLines[1];
    const bool compareNow = m_textsChanged && m_holds == 0;
    if (!moved && !compareNow)
        return;
    m_lastTopLines = {top0, top1};
    bool applied = false;
    if (compareNow) {
        m_textsChanged = false;
        if (m_run && m_runEarly && m_runGeneration == m_textGeneration) {
            // Started early and still going: its result is applied when it ends.
            m_runEarly = false;
        } else {
            applied = takeEarlyResult() || startComparison();
        }
    }
    announce();
    if (moved && !applied)
        Q_EMIT topLinesMoved();
}

void PairComparison::compare()
{
    retireRun();
    announce();
    const auto linesA = paneLines(m_panes[0]->store());
    const auto linesB = paneLines(m_panes[1]->store());
    KestDiff::RunControl control;
    auto differences = std::make_shared<const std::vector<KestDiff::Difference>>(
        *findPaneDifferences(*linesA, *linesB, m_lineRules, control));
    const QString lineEndings =
        differences->empty() ? lineEndingsDifference(m_panes[0]->store(), m_panes[1]->store())
                             : QString();
    apply(std::move(differences), lineEndings);
}

// The worker takes copies of the panes' stores, which share their chunks. Small texts are
// waited for and applied here, as if compared on this thread; bigger ones go on in the background
// and report back through the event loop (comparisonEnded).
bool PairComparison::startComparison()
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
    m_run = std::make_unique<ComparisonRun>(m_panes[0]->store(), m_panes[1]->store(), ended,
                                            m_lineRules);
    if (isBackgroundPair()) {
        m_busyClock.start();
        announce();
        return false;
    }
    m_run->wait();
    Differences differences = m_run->result();
    const QString lineEndings = m_run->lineEndings();
    retireRun();
    if (!differences) {
        m_resultOutOfDate = true;
        announce();
        return true;
    }
    apply(std::move(differences), lineEndings);
    return true;
}

bool PairComparison::isBackgroundPair() const
{
    return m_panes[0]->store().length() + m_panes[1]->store().length() > m_foregroundLimit;
}

void PairComparison::comparisonEnded(uint64_t number, uint64_t generation, Differences differences,
                                     const QString &lineEndings)
{
    const bool current = m_run && number == m_runNumber;
    if (current)
        retireRun();
    // The workers of all retired runs that have ended are done with their texts.
    std::erase_if(m_retiredRuns, [](const auto &run) { return run->hasEnded(); });
    // Only a result for the texts as they stand is shown; every change of a text stops the run,
    // and one that finished meanwhile is left here.
    if (current && generation == m_textGeneration) {
        if (!differences) {
            m_resultOutOfDate = true;
        } else if (std::exchange(m_runEarly, false)) {
            // Started before the poll came for it: kept until it does.
            m_earlyResult = EarlyResult{std::move(differences), lineEndings};
        } else {
            apply(std::move(differences), lineEndings);
            return;
        }
    }
    announce();
}

void PairComparison::stopComparison()
{
    if (!m_run)
        return;
    // Stopped before the poll came for it: the poll does not start it again.
    if (std::exchange(m_runEarly, false))
        m_textsChanged = false;
    retireRun();
    m_resultOutOfDate = true;
    announce();
}

void PairComparison::retireRun()
{
    if (!m_run)
        return;
    m_run->stop();
    m_retiredRuns.push_back(std::move(m_run));
}

void PairComparison::endAllRuns()
{
    retireRun();
    for (auto &run : m_retiredRuns)
        run->stop();
    m_retiredRuns.clear();
}

// A new result starts the poll's record of the top lines afresh, so the next poll looks at the
// panes as they stand.
void PairComparison::apply(Differences differences, const QString &lineEndings)
{
    m_differences = std::move(differences);
    m_lastTopLines = {0, 0};
    m_resultOutOfDate = false;
    m_told = state();
    Q_EMIT stateChanged();
    Q_EMIT resultApplied(lineEndings);
}

void PairComparison::setLineRules(const KestDiff::LineRules &rules)
{
    if (rules == m_lineRules)
        return;
    m_lineRules = rules;
    Q_EMIT lineRulesChanged(m_lineRules);
    // The texts are compared again as if they had changed: a big pair in the background, while
    // the window goes on.
    textsChanging();
    poll();
}

} // namespace Tandor
