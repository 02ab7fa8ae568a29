#pragma once

#include "compare_window/ChangedChars.h"
#include "engine/LineKeys.h"
#include "text_view/TextStore.h"

#include <QFutureWatcher>
#include <QHash>
#include <QObject>
#include <QPair>

#include <deque>
#include <memory>

namespace Tandor {

// Changed characters of line pairs too long, or too unlike, to be searched while the window
// draws: each is searched on a thread of the pool with the full work allowance, one pair at a
// time, the pair asked for last first (it is the one on screen), over one copy of the panes'
// stores (which share their text, so nothing is copied until the worker takes the two lines out).
// What is found is kept by the pair's line numbers until the texts or the rules change, when
// everything known or queued is dropped and a search still running is left to finish unheard.
class ChangedCharsSearch : public QObject
{
    Q_OBJECT
public:
    using LinePair = QPair<int, int>; // line of text A, line of text B

    explicit ChangedCharsSearch(QObject *parent = nullptr);

    // The result for the pair, or nullptr while it is unknown.
    const ChangedChars *result(LinePair pair) const;
    // Queues a search of the pair unless it is known or queued already.
    void request(LinePair pair, const TextStore &a, const TextStore &b,
                 const KestDiff::LineRules &rules);
    // The texts or the rules changed.
    void clear();

    // Lines longer than this, in UTF-16 units, are not searched at all.
    static constexpr qsizetype lineLimit = 8 * 1024 * 1024;

Q_SIGNALS:
    // A result came in.
    void found();

private:
    struct Texts
    {
        TextStore a;
        TextStore b;
        KestDiff::LineRules rules;
    };
    struct Request
    {
        LinePair pair;
        std::shared_ptr<const Texts> texts;
    };
    void startNext();
    void takeResult();

    QHash<LinePair, ChangedChars> m_results;
    // The texts every request since the last clear() is searched in.
    std::shared_ptr<const Texts> m_texts;
    std::deque<Request> m_queue;
    QFutureWatcher<ChangedChars> m_running;
    LinePair m_runningPair{-1, -1};
    // Bumped by clear(): a search begun before it is not heard.
    int m_generation = 0;
    int m_runningGeneration = -1;
};

} // namespace Tandor
