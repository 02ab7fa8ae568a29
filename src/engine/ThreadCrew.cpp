#include "engine/ThreadCrew.h"

#include <immintrin.h>

namespace Tandor::KestDiff {

namespace {

// Looks at a value that is about to change before sleeping on it: a few microseconds, about as
// long as waking a sleeping thread takes.
constexpr int32_t kSpins = 2000;

template<typename T> void waitWhile(const std::atomic<T> &value, T old)
{
    for (int32_t spin = 0; value.load(std::memory_order_acquire) == old; ++spin) {
        if (spin < kSpins)
            _mm_pause();
        else
            value.wait(old, std::memory_order_acquire);
    }
}

} // namespace

ThreadCrew::ThreadCrew(int32_t helpers)
{
    m_helpers.reserve(static_cast<std::size_t>(helpers));
    for (int32_t k = 0; k < helpers; ++k)
        m_helpers.emplace_back([this, k] { serve(k + 1); });
}

ThreadCrew::~ThreadCrew()
{
    m_leaving.store(true, std::memory_order_relaxed);
    m_generation.fetch_add(1, std::memory_order_release);
    m_generation.notify_all();
}

void ThreadCrew::run(int32_t parts, const std::function<void(int32_t)> &job)
{
    m_job = &job;
    m_parts = parts;
    // Every helper answers every job, those without a part at once, so none can still be
    // looking at this one when the next is handed out.
    m_running.store(static_cast<int32_t>(m_helpers.size()), std::memory_order_relaxed);
    m_generation.fetch_add(1, std::memory_order_release);
    m_generation.notify_all();
    const auto waitForHelpers = [this] {
        for (int32_t running; (running = m_running.load(std::memory_order_acquire)) > 0;)
            waitWhile(m_running, running);
    };
    try {
        job(0);
    } catch (...) {
        waitForHelpers();
        throw;
    }
    waitForHelpers();
}

void ThreadCrew::serve(int32_t part)
{
    uint32_t seen = 0;
    for (;;) {
        waitWhile(m_generation, seen);
        seen = m_generation.load(std::memory_order_acquire);
        if (m_leaving.load(std::memory_order_relaxed))
            return;
        if (part < m_parts)
            (*m_job)(part);
        if (m_running.fetch_sub(1, std::memory_order_acq_rel) == 1)
            m_running.notify_all();
    }
}

} // namespace Tandor::KestDiff
