/*
 * Runs comparisons on worker threads and hands each result to whoever asks for its key. A started
 * pair sits in a map and its key in a queue; workers take keys from the front, while a caller may
 * claim a pair first. One mutex guards the map, queue, counter and flags, but comparisons run with
 * it released.
 */
#include "PairOutputs.h"

#include "FileComparison.h"

#include <exception>
#include <new>
#include <sstream>

namespace Tandor::Cli {

PairOutputs::PairOutputs(unsigned threads, std::size_t maxKept)
    : m_maxKept(maxKept)
{
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
}

PairOutputs::~PairOutputs()
{
    {
        std::lock_guard lock(m_mutex);
        // Set under the mutex so that no worker can miss it between testing its condition and
        // sleeping. Workers leave queued pairs uncompared, but finish one already begun before the
        // join returns.
        m_stopping = true;
    }
    m_changed.notify_all();
    for (std::thread &thread : m_threads)
        thread.join();
}

void PairOutputs::compare(Pair &pair)
{
    std::ostringstream out;
    std::ostringstream err;
    try {
        pair.output.status = compareFiles(pair.options, out, err);
    } catch (const std::bad_alloc &) {
        err << "kestdiff: memory exhausted\n";
        pair.output.status = kTrouble;
    } catch (const std::exception &error) {
        // As main reports what escapes a comparison, for this pair alone.
        err << "kestdiff: " << error.what() << '\n';
        pair.output.status = kTrouble;
    }
    pair.output.out = std::move(out).str();
    pair.output.err = std::move(err).str();
}

void PairOutputs::start(uint32_t key, Options options)
{
    auto pair = std::make_shared<Pair>();
    pair->options = std::move(options);
    {
        std::lock_guard lock(m_mutex);
        m_pairs.emplace(key, std::move(pair));
        m_queue.push_back(key);
    }
    m_changed.notify_one();
}

bool PairOutputs::isStarted(uint32_t key) const
{
    std::lock_guard lock(m_mutex);
    return m_pairs.count(key) != 0;
}

PairOutputs::Output PairOutputs::take(uint32_t key)
{
    std::unique_lock lock(m_mutex);
    const auto found = m_pairs.find(key);
    // This reference keeps the pair alive once it is erased from the map.
    std::shared_ptr<Pair> pair = found->second;
    m_pairs.erase(found);
    if (!pair->running) {
        // Not begun: compared here, and the workers skip it.
        pair->running = true;
        lock.unlock();
        compare(*pair);
        return std::move(pair->output);
    }
    m_changed.wait(lock, [&] { return pair->done; });
    // Only pairs a worker began were counted; the room freed here may let a waiting worker go on.
    --m_kept;
    lock.unlock();
    m_changed.notify_all();
    return std::move(pair->output);
}

void PairOutputs::work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock,
                       [&] { return m_stopping || (!m_queue.empty() && m_kept < m_maxKept); });
        if (m_stopping)
            return;
        const uint32_t key = m_queue.front();
        m_queue.pop_front();
        const auto found = m_pairs.find(key);
        // The key outlives a pair that was taken before its turn.
        if (found == m_pairs.end() || found->second->running)
            continue;
        std::shared_ptr<Pair> pair = found->second;
        pair->running = true;
        // Counted before comparing, so running pairs use up room too: with m_maxKept 2, one
        // running and one finished hold back a third.
        ++m_kept;
        lock.unlock();
        compare(*pair);
        lock.lock();
        pair->done = true;
        m_changed.notify_all();
    }
}

} // namespace Tandor::Cli
