#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <stop_token>

namespace Tandor::KestDiff {

// Lets another thread stop a comparison and follow how far it got. The caller makes one per
// run and hands it to FindDifferences (or Diff); the engine looks at the stop token in every
// phase of the run (the stripping of the common ends, the hashing, the greedy chain, the
// matcher's passes and its walk back, the list of differences), about every millisecond of
// work, and counts its progress as it goes.
//
// Progress is counted in rows: lines hashed, rows of the matcher computed (again for each
// widened band), the rows the walk back goes up and those it recomputes. The number to do can
// grow while the run goes on, when a pass turns out to need another; when the run ends both
// counts are equal. Both are atomic, so a user-interface thread may read them at any time.
class RunControl
{
public:
    RunControl() = default;
    explicit RunControl(std::stop_token stop)
        : m_stop(std::move(stop))
    {
    }

    RunControl(const RunControl &) = delete;
    RunControl &operator=(const RunControl &) = delete;

    // Called on the engine's thread each time it counts rows, before it looks at the stop token:
    // lets a caller act at a chosen point of the run (a stop in a given phase). Set before the
    // run starts.
    using Counted = std::function<void(const RunControl &)>;
    void setCounted(Counted counted) { m_counted = std::move(counted); }

    bool stopRequested() const { return m_stop.stop_requested(); }
    int64_t rowsDone() const { return m_rowsDone.load(std::memory_order_relaxed); }
    int64_t rowsToDo() const { return m_rowsToDo.load(std::memory_order_relaxed); }
    // The rows the whole run is expected to take: the rows to do, or more while the passes ahead
    // have not counted theirs yet (an estimate made as the run starts). A share done read against
    // it does not fall back each time a pass counts its rows, as one read against rowsToDo does.
    int64_t rowsExpected() const
    {
        const int64_t expected = m_rowsExpected.load(std::memory_order_relaxed);
        const int64_t toDo = rowsToDo();
        return expected > toDo ? expected : toDo;
    }

    // Engine side. Starts the count of a run from nothing.
    void start(int64_t rowsToDo);
    void addRowsToDo(int64_t rows);
    // The estimate of the whole run's rows (rowsExpected).
    void expectRows(int64_t rows) { m_rowsExpected.store(rows, std::memory_order_relaxed); }
    // Counts rows done, then throws RunStopped when the stop token asks to stop.
    void addRowsDone(int64_t rows);
    // Throws RunStopped when the stop token asks to stop.
    void poll() const;
    // The run is complete: the rows done are all there were to do.
    void finish();

private:
    std::stop_token m_stop;
    Counted m_counted;
    std::atomic<int64_t> m_rowsDone{0};
    std::atomic<int64_t> m_rowsToDo{0};
    std::atomic<int64_t> m_rowsExpected{0};
};

// Steps of a pass over every line or id between two looks at the run's control: well under a
// millisecond.
inline constexpr std::size_t kPassStepsPerPoll = std::size_t{1} << 16;

// Looks at `control`, when there is one, at every kPassStepsPerPoll-th step of a pass
// (RunStopped).
inline void pollEvery(const RunControl *control, std::size_t step)
{
    if (control && step % kPassStepsPerPoll == kPassStepsPerPoll - 1)
        control->poll();
}

} // namespace Tandor::KestDiff
