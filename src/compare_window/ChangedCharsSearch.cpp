/*
 * Runs line-pair searches one after another on Qt's global thread pool and stores their results. A
 * request is queued and starts at once if nothing is running; the watcher's finished signal leads
 * to takeResult, which starts the next. The worker touches only its promise and its request, and
 * the generation number tells a current result from a stale one.
 */
#include "compare_window/ChangedCharsSearch.h"

#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <memory>

namespace Tandor {

namespace {

std::u16string_view unitsOf(const QString &text)
{
    return {reinterpret_cast<const char16_t *>(text.utf16()), static_cast<size_t>(text.size())};
}

ChangedChars search(const TextStore &a, int lineA, const TextStore &b, int lineB,
                    const KestDiff::LineRules &rules)
{
    // The incomplete result is stored like any other, so request() does not search the pair again
    // before clear().
    if (lineA >= a.lineCount() || lineB >= b.lineCount() ||
        std::max(a.lineLength(lineA), b.lineLength(lineB)) > ChangedCharsSearch::lineLimit)
        return {{}, {}, false};
    const QString textA = a.line(lineA);
    const QString textB = b.line(lineB);
    return findChangedChars(unitsOf(textA), unitsOf(textB), rules, changedCharsFullWork);
}

} // namespace

ChangedCharsSearch::ChangedCharsSearch(QObject *parent)
    : QObject(parent)
{
    connect(&m_running, &QFutureWatcher<ChangedChars>::finished, this,
            &ChangedCharsSearch::takeResult);
}

// The pointer leads into m_results, so it must not be kept past the next insertion or clear().
const ChangedChars *ChangedCharsSearch::result(LinePair pair) const
{
    const auto found = m_results.constFind(pair);
    return found == m_results.constEnd() ? nullptr : &*found;
}

void ChangedCharsSearch::request(LinePair pair, const TextStore &a, const TextStore &b,
                                 const KestDiff::LineRules &rules)
{
    if (m_results.contains(pair) ||
        (m_runningGeneration == m_generation && m_runningPair == pair) ||
        std::any_of(m_queue.begin(), m_queue.end(),
                    [&](const Request &r) { return r.pair == pair; }))
        return;
    // Later requests reuse this snapshot and ignore the texts and rules passed to them, so clear()
    // must come first when those change.
    if (!m_texts)
        m_texts = std::make_shared<const Texts>(Texts{a, b, rules});
    m_queue.push_back({pair, m_texts});
    if (!m_running.isRunning())
        startNext();
}

void ChangedCharsSearch::clear()
{
    ++m_generation;
    m_results.clear();
    m_queue.clear();
    m_texts.reset();
}

void ChangedCharsSearch::startNext()
{
    if (m_queue.empty())
        return;
    const Request request = std::move(m_queue.back());
    m_queue.pop_back();
    m_runningPair = request.pair;
    m_runningGeneration = m_generation;
    auto promise = std::make_shared<QPromise<ChangedChars>>();
    m_running.setFuture(promise->future());
    // Started here rather than on the worker, so that isRunning() is already true before the pool
    // takes up the task.
    promise->start();
    QThreadPool::globalInstance()->start([promise, request] {
        const Texts &texts = *request.texts;
        promise->addResult(
            search(texts.a, request.pair.first, texts.b, request.pair.second, texts.rules));
        promise->finish();
    });
}

void ChangedCharsSearch::takeResult()
{
    if (m_runningGeneration == m_generation && m_running.future().resultCount() > 0) {
        m_results.insert(m_runningPair, m_running.result());
        Q_EMIT found();
    }
    // No generation is -1, so the pair no longer counts as running; a stale search also has to
    // start the next request.
    m_runningGeneration = -1;
    startNext();
}

} // namespace Tandor
