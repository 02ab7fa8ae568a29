#pragma once

#include "engine/Difference.h"
#include "engine/LineKeys.h"

#include <QElapsedTimer>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace Tandor {

class ComparisonRun;
class ModeTimer;
class TextView;

// The comparison of two panes' texts and its result. It follows the panes' changes of text (an
// edit, a text replaced whole), waits for the quiet period after them and lets the poll compare:
// small texts at once, on this thread's poll, bigger ones on a worker, the result coming back
// through the event loop. While texts are being replaced (a load, a decoding) holds keep every
// comparison back. Only a result for the texts as they stand is applied; every change of a text
// stops the run of the texts as they were.
//
// It draws nothing: whoever shows the result follows its signals. `stateChanged` comes once for
// every change of what the state accessors say (out of date, comparing, held, waiting for the
// poll) and once for every result; `resultApplied` follows it for a result.
class PairComparison : public QObject
{
    Q_OBJECT
public:
    using Differences = std::shared_ptr<const std::vector<KestDiff::Difference>>;

    PairComparison(std::array<TextView *, 2> panes, QObject *parent = nullptr);
    ~PairComparison() override;

    // Holds the comparison back while the texts are being replaced: from the first hold on, the
    // result is out of date, and no comparison starts until the last hold has been released (the
    // returned handle destroyed). Once it is, the texts are compared without the quiet period,
    // unless an edit is still waiting out its own; a pair too big for the poll starts on its
    // worker at once, its result kept until the poll comes for it.
    [[nodiscard]] std::shared_ptr<void> hold();
    bool isHeld() const { return m_holds > 0; }

    // Compares when a text has changed (and no hold is left): small texts at once, so they are
    // compared and drawn in the one poll, bigger ones on the worker, the previous differences
    // showing until the new ones arrive. Tells of `topLinesMoved` when a pane's top line moved
    // since the last look and no result came with this poll.
    void poll();
    // Compares the texts at once, on this thread, and applies the result; a comparison running on
    // the worker thread is stopped first.
    void compare();
    // Stops the running comparison (Escape does it): the panes stay as they are and the result
    // stays out of date until the texts change and are compared.
    void stopComparison();
    // Stops every comparison and waits for their workers.
    void endAllRuns();

    // Texts of at most this many characters together are compared in the poll (for tests: 0
    // sends every comparison to the worker).
    void setForegroundLimit(qsizetype chars) { m_foregroundLimit = chars; }
    // How lines are compared (the View menu's ignore items, a launch's -w, -b, -i, -B): all off
    // at first. Other rules are told of (lineRulesChanged) and compare the texts again, as if
    // they had changed.
    void setLineRules(const KestDiff::LineRules &rules);
    const KestDiff::LineRules &lineRules() const { return m_lineRules; }

    // The result, shared with whoever draws it.
    const Differences &differences() const { return m_differences; }
    // Whether the result is not that of the texts as they stand: from a change of a text (an
    // edit, the start of a load, an encoding choice) until the comparison of the texts as they
    // stand is applied. Meanwhile whoever draws it shows nothing of it.
    bool isResultOutOfDate() const { return m_resultOutOfDate; }
    // Whether a comparison is running on the worker thread.
    bool isComparing() const { return m_run != nullptr; }
    // Whether the texts as they stand are on their way to a result: compared, held, or changed
    // and waiting for the poll. An out-of-date result that is not was stopped.
    bool isPending() const { return m_run || m_holds > 0 || m_textsChanged; }
    // Time since the running comparison, or the first of the running holds, started.
    qint64 busyMs() const { return m_busyClock.elapsed(); }
    // How far the running comparison is, in the engine's rows; 0 with none.
    int64_t rowsDone() const;
    int64_t rowsExpected() const;

    ModeTimer *pollTimer() const { return m_pollTimer; }
    ModeTimer *quietPeriodTimer() const { return m_quietPeriodTimer; }

Q_SIGNALS:
    // Something the state accessors tell changed, or a result came.
    void stateChanged();
    // A result was applied; `lineEndings` says how the line endings differ when there are no
    // differences (empty when they do not).
    void resultApplied(const QString &lineEndings);
    // The poll saw a pane scrolled and brought no result.
    void topLinesMoved();
    // Other line rules were set; the texts are being compared under them.
    void lineRulesChanged(const KestDiff::LineRules &rules);

private:
    struct State
    {
        bool outOfDate = false;
        bool held = false;
        bool waiting = false;
        uint64_t run = 0;
        bool operator==(const State &) const = default;
    };
    State state() const;
    // Emits stateChanged when the state differs from the one last told.
    void announce();
    void noteTextChange();
    // A text is about to change or has changed: the running comparison is stopped and the result
    // is out of date.
    void textsChanging();
    void endQuietPeriod();
    void releaseHold();
    void compareAfterHolds();
    // Starts the comparison of the texts; true when it is done and applied already.
    bool startComparison();
    void comparisonEnded(uint64_t number, uint64_t generation, Differences differences,
                         const QString &lineEndings);
    // Shows the result of a comparison started early, for the texts as they stand, that ended
    // before the poll came for it. False when there is none.
    bool takeEarlyResult();
    void apply(Differences differences, const QString &lineEndings);
    // Stops the running comparison, if any, and keeps it until its worker has ended.
    void retireRun();
    bool isBackgroundPair() const;

    std::array<TextView *, 2> m_panes;
    ModeTimer *m_pollTimer = nullptr;
    ModeTimer *m_quietPeriodTimer = nullptr;
    KestDiff::LineRules m_lineRules;

    Differences m_differences = std::make_shared<const std::vector<KestDiff::Difference>>();
    bool m_resultOutOfDate = false;
    // The top lines the poll last saw.
    std::array<qsizetype, 2> m_lastTopLines{0, 0};
    bool m_textsChanged = false;
    // Counts the changes of the texts (edits, loads, encoding choices): a result is applied only
    // to the texts of the generation it was computed from.
    uint64_t m_textGeneration = 0;
    // The comparison running on the worker thread, its number and the generation of its texts.
    std::unique_ptr<ComparisonRun> m_run;
    uint64_t m_runNumber = 0;
    uint64_t m_runGeneration = 0;
    // Stopped or finished runs whose workers may not have ended yet.
    std::vector<std::unique_ptr<ComparisonRun>> m_retiredRuns;
    // A quarter of a million characters take the engine at most tens of milliseconds, even
    // when every line of one text is in the other in another order.
    qsizetype m_foregroundLimit = 256 * 1024;
    QElapsedTimer m_busyClock;
    // Holds not yet released.
    int m_holds = 0;
    // The running comparison started before the poll came for it, and the result of one that
    // ended before (for the texts of generation m_runGeneration).
    bool m_runEarly = false;
    struct EarlyResult
    {
        Differences differences;
        QString lineEndings;
    };
    std::optional<EarlyResult> m_earlyResult;
    State m_told;
};

} // namespace Tandor
