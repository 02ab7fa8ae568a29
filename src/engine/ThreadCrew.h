#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

namespace Tandor::KestDiff {

// A few threads kept waiting to run the parts of a job beside the calling thread, so that a
// run split many times over does not start threads each time.
class ThreadCrew
{
public:
    // Starts the given number of helper threads.
    explicit ThreadCrew(int32_t helpers);
    ~ThreadCrew();

    ThreadCrew(const ThreadCrew &) = delete;
    ThreadCrew &operator=(const ThreadCrew &) = delete;

    // Threads in all, the caller's included.
    int32_t size() const { return static_cast<int32_t>(m_helpers.size()) + 1; }

    // Runs job(part) for each part below parts (at most size()): part 0 on the calling thread,
    // the others on helpers. Returns once every part has returned. When part 0 throws, the
    // exception passes on after the other parts have returned: the job must see to it that
    // they do.
    void run(int32_t parts, const std::function<void(int32_t)> &job);

private:
    void serve(int32_t part);

    std::vector<std::jthread> m_helpers;
    const std::function<void(int32_t)> *m_job = nullptr;
    int32_t m_parts = 0;
    // Counts the jobs handed out; a helper runs its part of each new one.
    std::atomic<uint32_t> m_generation{0};
    // Helpers still running their part of the current job.
    std::atomic<int32_t> m_running{0};
    std::atomic<bool> m_leaving{false};
};

} // namespace Tandor::KestDiff
