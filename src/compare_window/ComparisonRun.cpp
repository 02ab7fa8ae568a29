/*
 * Compares two texts on a worker thread, publishing the outcome under a mutex and then passing it
 * to a callback. The constructor starts work() last, and stop() only raises a request that the
 * line splitting and the engine receive through the same stop source.
 */
#include "compare_window/ComparisonRun.h"

#include "compare_window/LineEndings.h"
#include "compare_window/PaneComparison.h"
#include "compare_window/PaneLines.h"

#include <new>

namespace Tandor {

ComparisonRun::ComparisonRun(TextStore textA, TextStore textB, Finished finished,
                             KestDiff::LineRules rules)
    : m_textA(std::move(textA))
    , m_textB(std::move(textB))
    , m_finished(std::move(finished))
    , m_rules(rules)
    , m_control(m_stop.get_token())
    , m_worker([this] { work(); })
{
}

ComparisonRun::~ComparisonRun()
{
    // work() watches m_stop and not the thread's own stop token, so without this call the join
    // would wait for the whole comparison.
    stop();
    if (m_worker.joinable())
        m_worker.join();
}

void ComparisonRun::stop()
{
    m_stop.request_stop();
}

void ComparisonRun::wait()
{
    std::unique_lock lock(m_mutex);
    m_ended.wait(lock, [this] { return m_hasEnded; });
}

bool ComparisonRun::hasEnded() const
{
    std::lock_guard lock(m_mutex);
    return m_hasEnded;
}

ComparisonRun::Differences ComparisonRun::result() const
{
    std::lock_guard lock(m_mutex);
    return m_result;
}

QString ComparisonRun::lineEndings() const
{
    std::lock_guard lock(m_mutex);
    return m_lineEndings;
}

void ComparisonRun::work()
{
    Differences differences;
    QString lineEndings;
    try {
        const std::stop_token stop = m_stop.get_token();
        const auto linesA = paneLines(m_textA, stop);
        const auto linesB = linesA ? paneLines(m_textB, stop) : std::nullopt;
        if (linesA && linesB) {
            if (auto found = findPaneDifferences(*linesA, *linesB, m_rules, m_control))
                differences =
                    std::make_shared<const std::vector<KestDiff::Difference>>(std::move(*found));
        }
        // Null means stopped, while an empty list means no differences were found; only the latter
        // calls for the line ending scan.
        if (differences && differences->empty())
            lineEndings = lineEndingsDifference(m_textA, m_textB);
    } catch (const std::bad_alloc &) {
        // Too big to compare in the memory there is: the run ends as if stopped, and the window
        // keeps the differences it has.
        differences.reset();
    }
    m_textA = TextStore();
    m_textB = TextStore();
    {
        std::lock_guard lock(m_mutex);
        m_result = differences;
        m_lineEndings = lineEndings;
        m_hasEnded = true;
    }
    m_ended.notify_all();
    // Called without the lock, so the callback may call result(). It must not destroy the run on
    // this thread, which would then join itself. wait() can return before this call is made.
    if (m_finished)
        m_finished(differences, lineEndings);
}

} // namespace Tandor
