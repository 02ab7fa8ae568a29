/*
 * Turns the available memory into a limit for loading a text, and finds where a text that passes
 * it is cut. LineEndCount keeps running totals over the parts read; fittingEnd takes such totals
 * for what precedes the last part and walks on from there.
 */
#include "files/LoadBound.h"

#include "encoding/ByteCounts.h"
#include "files/SystemMemory.h"

#include <algorithm>
#include <cstring>

namespace Tandor {

LoadBound LoadBound::ofAvailableMemory()
{
    const qint64 available = SystemMemory::available();
    // A negative answer must not be divided: -1 / 2 is 0, a bound that not even one line fits.
    return available >= 0 ? LoadBound(available / LoadCost::availableMemoryShare) : LoadBound();
}

qsizetype LoadBound::fittingEnd(const QByteArray &bytes, qsizetype from, qint64 lineEnds,
                                qint64 beyondAscii) const
{
    const char *data = bytes.constData();
    qsizetype end = -1;
    for (qsizetype i = from; i < bytes.size(); ++i) {
        beyondAscii += uchar(data[i]) >= 0x80;
        if (data[i] != '\n' && data[i] != '\r')
            continue;
        if (data[i] == '\r' && i + 1 < bytes.size() && data[i + 1] == '\n')
            ++i;
        // What follows a line end counts as one more line: ending "a\nb" after its LF costs 2 * 2
        // + 2 * 40 = 84.
        if (!fits(i + 1, ++lineEnds + 1, beyondAscii))
            break;
        end = i + 1;
    }
    if (end >= 0)
        return end;
    // No line end of the last part fits: the text ends at the last one before it.
    const qsizetype before =
        std::max(bytes.lastIndexOf('\n', from - 1), bytes.lastIndexOf('\r', from - 1));
    // With `from` 0 the searches start at -1, which means the last byte, so their result counts
    // only when `from` > 0.
    return from > 0 && before >= 0 ? before + 1 : from;
}

void LineEndCount::add(const char *data, qsizetype size)
{
    if (!m_afterCarriageReturn && !std::memchr(data, '\r', std::size_t(size))) {
        // No CR, as in most texts: every LF ends a line.
        m_ends += qint64(ByteCounts::countOf(data, std::size_t(size), '\n'));
        m_beyondAscii += qint64(ByteCounts::beyondAscii(data, std::size_t(size)));
        return;
    }
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        m_beyondAscii += uchar(c) >= 0x80;
        if (c == '\n') {
            // A CR ending one part and an LF starting the next count once, at the CR.
            if (!m_afterCarriageReturn)
                ++m_ends;
            m_afterCarriageReturn = false;
        } else if (c == '\r') {
            ++m_ends;
            m_afterCarriageReturn = true;
        } else {
            m_afterCarriageReturn = false;
        }
    }
}

} // namespace Tandor
