#include "engine/RunControl.h"

#include "engine/RunStopped.h"

namespace Tandor::KestDiff {

void RunControl::start(int64_t rowsToDo)
{
    m_rowsDone.store(0, std::memory_order_relaxed);
    m_rowsToDo.store(rowsToDo, std::memory_order_relaxed);
    m_rowsExpected.store(0, std::memory_order_relaxed);
    poll();
}

void RunControl::addRowsToDo(int64_t rows)
{
    m_rowsToDo.fetch_add(rows, std::memory_order_relaxed);
}

void RunControl::addRowsDone(int64_t rows)
{
    m_rowsDone.fetch_add(rows, std::memory_order_relaxed);
    if (m_counted)
        m_counted(*this);
    poll();
}

void RunControl::poll() const
{
    if (m_stop.stop_requested())
        throw RunStopped();
}

void RunControl::finish()
{
    // Rows counted for a pass that later proved enough may exceed what was done, and the other
    // way round: the end settles both on one figure.
    const int64_t toDo = m_rowsToDo.load(std::memory_order_relaxed);
    const int64_t done = m_rowsDone.load(std::memory_order_relaxed);
    const int64_t total = toDo > done ? toDo : done;
    m_rowsToDo.store(total, std::memory_order_relaxed);
    m_rowsDone.store(total, std::memory_order_relaxed);
    m_rowsExpected.store(total, std::memory_order_relaxed);
}

} // namespace Tandor::KestDiff
