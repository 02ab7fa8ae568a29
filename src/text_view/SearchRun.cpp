/*
 * Runs one search on the worker thread: the constructor starts it, work() stores the result before
 * it sets the ended flag, and the destructor joins it.
 */
#include "text_view/SearchRun.h"

#include <algorithm>

namespace Tandor {

SearchRun::SearchRun(TextStore store, TextSearch search, qsizetype from, Way way)
    : m_store(std::move(store))
    , m_search(std::move(search))
    , m_from(from)
    , m_way(way)
    , m_worker([this] { work(); })
{
}

SearchRun::~SearchRun()
{
    stop();
    if (m_worker.joinable())
        m_worker.join();
}

double SearchRun::progress() const
{
    if (m_store.isEmpty())
        return 1;
    const qsizetype searched = m_searched.load(std::memory_order_relaxed);
    // A wrapped search can count the chunk around its start twice, hence the cap.
    return std::min(1.0, double(searched) / double(m_store.length()));
}

void SearchRun::work()
{
    const TextSearch::Control control{m_stop.get_token(), &m_searched};
    m_result = m_way == Way::Next ? m_search.next(m_store, m_from, control)
                                  : m_search.previous(m_store, m_from, control);
    // Release pairs with the acquire in hasEnded() and wait(): whoever reads true sees m_result
    // complete.
    m_ended.store(true, std::memory_order_release);
    m_ended.notify_all();
}

} // namespace Tandor
