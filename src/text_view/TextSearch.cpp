/*
 * Finds a literal pattern in a text held in chunks, forwards or backwards, wrapping round once.
 * next and previous split the text at the given offset into two ranges, and firstIn and lastIn
 * walk the chunks of a range, checking for a stop and counting progress at each. Within a chunk,
 * matches inside it and matches over its end are sought separately, so a match belongs to the
 * chunk it starts in. Ranges bound where a match starts, not where it ends.
 */
#include "text_view/TextSearch.h"

#include "text_view/LoneSurrogates.h"

#include <QChar>

#include <algorithm>

namespace Tandor {

namespace {

bool isWordCharacter(char32_t codePoint)
{
    // Marks count so that a letter followed by a combining accent is not taken for the end of a
    // word.
    return codePoint == U'_' || QChar::isLetterOrNumber(codePoint) || QChar::isMark(codePoint);
}

// The character that ends just before `offset` (0 < offset), a surrogate pair taken whole.
char32_t characterBefore(const TextStore &store, qsizetype offset)
{
    const char16_t unit = store.at(offset - 1);
    if (QChar::isLowSurrogate(unit) && offset >= 2) {
        const char16_t high = store.at(offset - 2);
        if (QChar::isHighSurrogate(high))
            return QChar::surrogateToUcs4(high, unit);
    }
    return unit;
}

// The character that begins at `offset` (offset < length), a surrogate pair taken whole.
char32_t characterAt(const TextStore &store, qsizetype offset)
{
    const char16_t unit = store.at(offset);
    if (QChar::isHighSurrogate(unit) && offset + 1 < store.length()) {
        const char16_t low = store.at(offset + 1);
        if (QChar::isLowSurrogate(low))
            return QChar::surrogateToUcs4(unit, low);
    }
    return unit;
}

char32_t firstCharacter(const QString &text)
{
    if (text.size() >= 2 && text[0].isHighSurrogate() && text[1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[0], text[1]);
    return text[0].unicode();
}

char32_t lastCharacter(const QString &text)
{
    const qsizetype n = text.size();
    if (n >= 2 && text[n - 2].isHighSurrogate() && text[n - 1].isLowSurrogate())
        return QChar::surrogateToUcs4(text[n - 2], text[n - 1]);
    return text[n - 1].unicode();
}

} // namespace

TextSearch::TextSearch(QString pattern, Options options)
    : m_pattern(std::move(pattern))
    , m_options(options)
    , m_findsLoneSurrogates(m_pattern.contains(QChar(QChar::ReplacementCharacter)))
{
    if (!m_pattern.isEmpty()) {
        m_wordAtStart = isWordCharacter(firstCharacter(m_pattern));
        m_wordAtEnd = isWordCharacter(lastCharacter(m_pattern));
    }
}

QString TextSearch::searchedUnits(QString units) const
{
    // The view draws lone surrogates as U+FFFD, so a pattern holding that character must find
    // them. One unit replaces one, so offsets found in the result are offsets in the text.
    return m_findsLoneSurrogates ? withLoneSurrogatesReplaced(std::move(units)) : units;
}

Qt::CaseSensitivity TextSearch::sensitivity() const
{
    return m_options.matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
}

bool TextSearch::standsAlone(const TextStore &store, qsizetype start) const
{
    if (!m_options.wholeWord)
        return true;
    // A side is checked only where the pattern itself has a word character: "(x" is found in "a(x"
    // but not in "(xy". The start and end of the text count as borders.
    if (m_wordAtStart && start > 0 && isWordCharacter(characterBefore(store, start)))
        return false;
    const qsizetype end = start + length();
    return !(m_wordAtEnd && end < store.length() && isWordCharacter(characterAt(store, end)));
}

// Matches that start in chunk `chunk` and in [from, to): first those that lie inside the chunk,
// then those that run over its end, found in the units around the end (a match of n units that
// runs over it starts at most n - 1 units before it and ends at most n - 1 units after it).
qsizetype TextSearch::firstInChunk(const TextStore &store, qsizetype chunk, qsizetype from,
                                   qsizetype to) const
{
    const qsizetype n = length();
    // A narrow chunk is searched as UTF-16, widened a chunk at a time.
    const QString chunkUnits = searchedUnits(store.chunk(chunk).toString());
    const QStringView units(chunkUnits);
    const qsizetype start = store.chunkStart(chunk);
    const qsizetype end = start + units.size();
    to = std::min(to, end);
    // A refused match moves the search on by one unit, not by the pattern's length, so a match
    // overlapping it is still tried.
    for (qsizetype i = std::max(from, start) - start;; ++i) {
        i = units.indexOf(m_pattern, i, sensitivity());
        if (i < 0 || start + i >= to)
            break;
        if (standsAlone(store, start + i))
            return start + i;
    }
    // With n = 5 and a chunk ending at 1000 the window begins at 996, as a match from 995 still
    // ends inside the chunk. Starts in the window lie after those of matches inside, so searching
    // it second yields the lowest start.
    const qsizetype windowStart = std::max({from, start, end - (n - 1)});
    if (n < 2 || end >= store.length() || windowStart >= to)
        return -1;
    const QString window = searchedUnits(store.mid(windowStart, end + (n - 1) - windowStart));
    for (qsizetype j = 0;; ++j) {
        j = window.indexOf(m_pattern, j, sensitivity());
        if (j < 0 || windowStart + j >= to)
            return -1;
        if (standsAlone(store, windowStart + j))
            return windowStart + j;
    }
}

qsizetype TextSearch::lastInChunk(const TextStore &store, qsizetype chunk, qsizetype from,
                                  qsizetype to) const
{
    const qsizetype n = length();
    // A narrow chunk is searched as UTF-16, widened a chunk at a time.
    const QString chunkUnits = searchedUnits(store.chunk(chunk).toString());
    const QStringView units(chunkUnits);
    const qsizetype start = store.chunkStart(chunk);
    const qsizetype end = start + units.size();
    to = std::min(to, end);
    // The window comes first here, because matches over the end start later than those inside the
    // chunk and the highest start is wanted.
    const qsizetype windowStart = std::max({from, start, end - (n - 1)});
    if (n >= 2 && end < store.length() && windowStart < to) {
        const QString window = searchedUnits(store.mid(windowStart, end + (n - 1) - windowStart));
        // A negative position would make lastIndexOf count from the end, so the loop must end
        // before j drops below 0.
        for (qsizetype j = to - 1 - windowStart; j >= 0; --j) {
            j = window.lastIndexOf(m_pattern, j, sensitivity());
            if (j < 0)
                break;
            if (standsAlone(store, windowStart + j))
                return windowStart + j;
        }
    }
    const qsizetype lowest = std::max(from, start) - start;
    // units.size() - n is negative when the chunk is shorter than the pattern; the loop then does
    // not run, as `lowest` is at least 0.
    for (qsizetype i = std::min(to - 1 - start, units.size() - n); i >= lowest; --i) {
        i = units.lastIndexOf(m_pattern, i, sensitivity());
        if (i < lowest)
            break;
        if (standsAlone(store, start + i))
            return start + i;
    }
    return -1;
}

qsizetype TextSearch::firstIn(const TextStore &store, qsizetype from, qsizetype to,
                              const Control &control) const
{
    from = std::max<qsizetype>(from, 0);
    // Keeps only starts where the pattern still fits: in 10 units a pattern of 3 starts at 7 at
    // the latest, so `to` is at most 8.
    to = std::min(to, store.length() - length() + 1);
    if (isEmpty() || from >= to)
        return -1;
    for (qsizetype k = store.chunkAt(from); k < store.chunkCount() && store.chunkStart(k) < to;
         ++k) {
        if (control.stop.stop_requested())
            return -1;
        const qsizetype found = firstInChunk(store, k, from, to);
        // The whole chunk is counted even if the range takes in only part of it. Relaxed order is
        // enough, as the counter guards no other data.
        if (control.searched)
            control.searched->fetch_add(store.chunk(k).size(), std::memory_order_relaxed);
        if (found >= 0)
            return found;
    }
    return -1;
}

qsizetype TextSearch::lastIn(const TextStore &store, qsizetype from, qsizetype to,
                             const Control &control) const
{
    from = std::max<qsizetype>(from, 0);
    to = std::min(to, store.length() - length() + 1);
    if (isEmpty() || from >= to)
        return -1;
    for (qsizetype k = store.chunkAt(to - 1);
         k >= 0 && store.chunkStart(k) + store.chunk(k).size() > from; --k) {
        if (control.stop.stop_requested())
            return -1;
        const qsizetype found = lastInChunk(store, k, from, to);
        if (control.searched)
            control.searched->fetch_add(store.chunk(k).size(), std::memory_order_relaxed);
        if (found >= 0)
            return found;
    }
    return -1;
}

std::vector<qsizetype> TextSearch::allIn(const TextStore &store, qsizetype from, qsizetype to,
                                         qsizetype limit) const
{
    std::vector<qsizetype> starts;
    while (qsizetype(starts.size()) < limit) {
        const qsizetype found = firstIn(store, from, to);
        if (found < 0)
            break;
        starts.push_back(found);
        // One past the start, so overlapping matches are listed too: without wholeWord, "aa" in
        // "aaaa" gives 0, 1 and 2.
        from = found + 1;
    }
    return starts;
}

TextSearch::Found TextSearch::next(const TextStore &store, qsizetype from,
                                   const Control &control) const
{
    from = std::clamp<qsizetype>(from, 0, store.length());
    Found found;
    found.start = firstIn(store, from, store.length(), control);
    if (found.start < 0 && !control.stop.stop_requested()) {
        // Takes the starts the first pass left out. A match that begins before `from` and runs
        // over it belongs to this pass.
        found.start = firstIn(store, 0, from, control);
        found.wrapped = found.start >= 0;
    }
    // A match found before the stop took effect is still reported, and stopped then stays false.
    found.stopped = found.start < 0 && control.stop.stop_requested();
    return found;
}

TextSearch::Found TextSearch::previous(const TextStore &store, qsizetype before,
                                       const Control &control) const
{
    before = std::clamp<qsizetype>(before, 0, store.length());
    Found found;
    found.start = lastIn(store, 0, before, control);
    if (found.start < 0 && !control.stop.stop_requested()) {
        // A match starting exactly at `before` is found only here, after wrapping; one starting
        // earlier may reach past `before` and still belongs to the first pass.
        found.start = lastIn(store, before, store.length(), control);
        found.wrapped = found.start >= 0;
    }
    found.stopped = found.start < 0 && control.stop.stop_requested();
    return found;
}

} // namespace Tandor
