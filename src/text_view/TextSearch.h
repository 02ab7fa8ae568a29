#pragma once

#include "text_view/TextStore.h"

#include <QString>

#include <atomic>
#include <stop_token>
#include <vector>

namespace Tandor {

// Finds a text in a TextStore by walking its chunks in place, never copying the store: a match
// that spans the edge between chunks is found in a small window made of the units around the
// edge. Plain code without Qt's event loop: a worker thread may search its own copy of a store
// (copies share the chunks) while the user interface goes on.
//
// A lone surrogate in the text, which the view draws as U+FFFD and copies as U+FFFD, is found by
// a U+FFFD in the pattern.
//
// Matches are given by the offset of their first unit; every match has the pattern's length.
// Matches may overlap ("aa" is found at 0, 1 and 2 in "aaaa"); next and previous step from one
// start to the next.
class TextSearch
{
public:
    struct Options
    {
        // Upper and lower case count as different letters.
        bool matchCase = false;
        // Only matches that are not part of a longer word: where the pattern begins (ends) with a
        // letter, digit or underscore, the character before (after) the match is none of these.
        bool wholeWord = false;
    };

    // What a search that wraps around the end of the text found.
    struct Found
    {
        // Start of the match, -1 when there is none (or the search was stopped).
        qsizetype start = -1;
        // The match lies on the other side of the text's end (or start) from where the search
        // began.
        bool wrapped = false;
        // The search was stopped before it was done.
        bool stopped = false;
    };

    // Lets a caller stop a search and follow it: a search looks at `stop` between chunks and adds
    // the units it has passed to `searched`, when there is one. (No member initialisers: `{}`
    // stands for "none" as a default argument below.)
    struct Control
    {
        std::stop_token stop;
        std::atomic<qsizetype> *searched;
    };

    TextSearch() = default;
    TextSearch(QString pattern, Options options);

    const QString &pattern() const { return m_pattern; }
    const Options &options() const { return m_options; }
    // An empty pattern matches nowhere.
    bool isEmpty() const { return m_pattern.isEmpty(); }
    qsizetype length() const { return m_pattern.size(); }

    // The first match at or after `from`, else the first from the top.
    Found next(const TextStore &store, qsizetype from, const Control &control = {}) const;
    // The last match before `before`, else the last from the bottom.
    Found previous(const TextStore &store, qsizetype before, const Control &control = {}) const;

    // The first (last) match that starts in [from, to), -1 when there is none or the search was
    // stopped.
    qsizetype firstIn(const TextStore &store, qsizetype from, qsizetype to,
                      const Control &control = {}) const;
    qsizetype lastIn(const TextStore &store, qsizetype from, qsizetype to,
                     const Control &control = {}) const;
    // The starts of the matches that start in [from, to), in order, at most `limit` of them.
    std::vector<qsizetype> allIn(const TextStore &store, qsizetype from, qsizetype to,
                                 qsizetype limit) const;

    // Whether the match at `start` meets the whole-word option (always, when the option is off).
    bool standsAlone(const TextStore &store, qsizetype start) const;

private:
    Qt::CaseSensitivity sensitivity() const;
    // Units of the text as they are searched.
    QString searchedUnits(QString units) const;
    qsizetype firstInChunk(const TextStore &store, qsizetype chunk, qsizetype from,
                           qsizetype to) const;
    qsizetype lastInChunk(const TextStore &store, qsizetype chunk, qsizetype from,
                          qsizetype to) const;

    QString m_pattern;
    Options m_options;
    // A pattern with U+FFFD in it finds it where the text keeps a lone surrogate (an undecodable
    // byte, drawn as U+FFFD): such a pattern is searched for in the text so shown.
    bool m_findsLoneSurrogates = false;
    // Whether the pattern's first and last characters are word characters.
    bool m_wordAtStart = false;
    bool m_wordAtEnd = false;
};

} // namespace Tandor
