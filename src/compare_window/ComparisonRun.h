#pragma once

#include "engine/Difference.h"
#include "engine/LineKeys.h"
#include "engine/RunControl.h"
#include "text_view/TextStore.h"

#include <QString>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <stop_token>
#include <thread>
#include <vector>

namespace Tandor {

// One comparison of two texts on a worker thread of its own. The run owns its snapshot of the
// texts (copies of the panes' stores, which share their chunks with the panes rather than copy
// them) and everything the worker uses, so the worker never reads the window. The worker splits
// both texts into lines and runs the engine; a stop request makes it give up within a few
// milliseconds. When it ends, with differences or stopped, it calls `finished` on the worker
// thread with the differences, null when stopped, and, when there are none, how the texts' line
// endings differ (lineEndingsDifference, a scan of both texts, so it is done there too); the
// caller passes them on to its own thread.
//
// Destroying a run asks it to stop and waits for the worker to end.
class ComparisonRun
{
public:
    using Differences = std::shared_ptr<const std::vector<KestDiff::Difference>>;
    using Finished = std::function<void(const Differences &, const QString &lineEndings)>;

    // The lines are compared under `rules` (findPaneDifferences).
    ComparisonRun(TextStore textA, TextStore textB, Finished finished,
                  KestDiff::LineRules rules = {});
    ~ComparisonRun();

    ComparisonRun(const ComparisonRun &) = delete;
    ComparisonRun &operator=(const ComparisonRun &) = delete;

    // Asks the worker to stop; returns at once.
    void stop();
    // Waits until the worker has ended.
    void wait();
    // Whether the worker has ended, with its result or stopped.
    bool hasEnded() const;
    // The differences once the worker has ended; null when it was stopped.
    Differences result() const;
    // With no differences, how the line endings differ (empty when they do not).
    QString lineEndings() const;

    // How far the engine is, in rows (see KestDiff::RunControl); readable at any time.
    int64_t rowsDone() const { return m_control.rowsDone(); }
    int64_t rowsExpected() const { return m_control.rowsExpected(); }

private:
    void work();

    // Dropped by the worker once compared, so that the last copy of a text replaced meanwhile is
    // freed there and not where the run is destroyed.
    TextStore m_textA;
    TextStore m_textB;
    const Finished m_finished;
    const KestDiff::LineRules m_rules;
    std::stop_source m_stop;
    KestDiff::RunControl m_control;

    mutable std::mutex m_mutex;
    std::condition_variable m_ended;
    bool m_hasEnded = false;
    Differences m_result;
    QString m_lineEndings;

    // Last, so that the worker starts once everything above is in place.
    std::jthread m_worker;
};

} // namespace Tandor
