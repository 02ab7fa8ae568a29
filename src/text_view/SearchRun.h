#pragma once

#include "text_view/TextSearch.h"
#include "text_view/TextStore.h"

#include <atomic>
#include <stop_token>
#include <thread>

namespace Tandor {

// One search of a text on a worker thread of its own, over its own copy of the store (a copy
// shares the chunks, so it costs a vector of pointers), so the text the user edits meanwhile is
// never read. The owner polls hasEnded() and progress(); a stop request makes the worker give up
// within one chunk.
//
// Destroying a run asks it to stop and waits for the worker to end.
class SearchRun
{
public:
    enum class Way { Next, Previous };

    // Searches `store` for `search`'s pattern as TextSearch::next (from `from`) or
    // TextSearch::previous (before `from`) does.
    SearchRun(TextStore store, TextSearch search, qsizetype from, Way way);
    ~SearchRun();

    SearchRun(const SearchRun &) = delete;
    SearchRun &operator=(const SearchRun &) = delete;

    // Asks the worker to stop; returns at once.
    void stop() { m_stop.request_stop(); }
    // Waits until the worker has ended.
    void wait() { m_ended.wait(false, std::memory_order_acquire); }
    bool hasEnded() const { return m_ended.load(std::memory_order_acquire); }
    // What the worker found; valid once it has ended.
    const TextSearch::Found &result() const { return m_result; }
    // The share of the text searched so far, from 0 to 1.
    double progress() const;

private:
    void work();

    const TextStore m_store;
    const TextSearch m_search;
    const qsizetype m_from;
    const Way m_way;
    std::stop_source m_stop;
    std::atomic<qsizetype> m_searched = 0;
    TextSearch::Found m_result;
    std::atomic<bool> m_ended = false;

    // Last, so that the worker starts once everything above is in place.
    std::jthread m_worker;
};

} // namespace Tandor
