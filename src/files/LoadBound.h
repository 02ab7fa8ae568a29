#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace Tandor {

// What a text loaded into a pane costs in memory, per byte of the file and per line: the bytes
// kept, their decoding in the pane's text store (two bytes a character, and two for each line's
// start), and what the comparison adds for each line (its view, 16 bytes, and the engine's tables).
//
// The load's part was measured with `/usr/bin/time -f %M` and the peak the load reports, on
// `bench_window --load` of four files (offscreen, RelWithDebInfo): `y` lines of 4 and 8 MB (2 and 4
// million lines) peaked at 49 and 65 MB, lines of 80 characters of 21 and 42 MB (262,000 and
// 524,000 lines) at 94 and 155 MB. The differences give about 2.9 bytes per byte and 2.3 per line;
// the figures below round them up and add the comparison's 16 bytes of view and about 20 of the
// engine for each line. They belong to the pane's text view: measure again when it changes.
//
// A load may take a share of the memory available when it starts: the other pane's text and the
// comparison need room too.
namespace LoadCost {
constexpr qint64 bytesPerFileByte = 4;
constexpr qint64 bytesPerLine = 40;
constexpr qint64 availableMemoryShare = 2;
} // namespace LoadCost

// The most memory a load may take, and whether a text of so many bytes and lines fits in it. A
// default bound holds anything.
class LoadBound
{
public:
    LoadBound() = default;
    explicit LoadBound(qint64 memory)
        : m_memory(memory)
    {
    }
    // A share of the memory the system says is available (SystemMemory); none when it cannot
    // tell.
    static LoadBound ofAvailableMemory();

    bool isBounded() const { return m_memory >= 0; }
    qint64 memory() const { return m_memory; }
    // What a text of `bytes` bytes and `lines` lines costs.
    static qint64 cost(qint64 bytes, qint64 lines)
    {
        return bytes * LoadCost::bytesPerFileByte + lines * LoadCost::bytesPerLine;
    }
    bool fits(qint64 bytes, qint64 lines) const
    {
        return m_memory < 0 || cost(bytes, lines) <= m_memory;
    }
    // Where a text read a part at a time ends once its last part, from `from` on, has passed the
    // bound, `lineEnds` line ends coming before that part: after the last line end at which the
    // text still fits, or, when the text so far is all one line, at `from`.
    qsizetype fittingEnd(const QByteArray &bytes, qsizetype from, qint64 lineEnds) const;

private:
    qint64 m_memory = -1;
};

// Counts the line ends of bytes that come a part at a time, as the pane will count them: a line
// feed, a carriage return, and a CR LF pair once.
class LineEndCount
{
public:
    // Counts the ends in data[0..size).
    void add(const char *data, qsizetype size);
    qint64 lines() const { return m_ends; }

private:
    qint64 m_ends = 0;
    bool m_afterCarriageReturn = false;
};

} // namespace Tandor
