#pragma once

#include <atomic>
#include <cstdint>
#include <stop_token>

namespace Tandor::KestDiff {

// Lets another thread stop a comparison and follow how far it got. The caller makes one per
// run and hands it to FindDifferences (or Diff); the engine polls the stop token every block
// of rows, a millisecond or so of work, and counts its progress there.
//
// Progress is counted in rows: lines hashed, rows of the matcher computed (again for each
// widened band, and for the rows recomputed during the walk back). The number to do can grow
// while the run goes on, when a pass turns out to need another; when the run ends both counts
// are equal. Both are atomic, so a user-interface thread may read them at any time.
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

    bool stopRequested() const { return m_stop.stop_requested(); }
    int64_t rowsDone() const { return m_rowsDone.load(std::memory_order_relaxed); }
    int64_t rowsToDo() const { return m_rowsToDo.load(std::memory_order_relaxed); }

    // Engine side. Starts the count of a run from nothing.
    void start(int64_t rowsToDo);
    void addRowsToDo(int64_t rows);
    // Counts rows done, then throws RunStopped when the stop token asks to stop.
    void addRowsDone(int64_t rows);
    // Throws RunStopped when the stop token asks to stop.
    void poll() const;
    // The run is complete: the rows done are all there were to do.
    void finish();

private:
    std::stop_token m_stop;
    std::atomic<int64_t> m_rowsDone{0};
    std::atomic<int64_t> m_rowsToDo{0};
};

} // namespace Tandor::KestDiff
