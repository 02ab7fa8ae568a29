#pragma once

#include <QByteArray>
#include <QtGlobal>

namespace Tandor {

// What a text loaded into a pane costs in memory, per byte of the file and per line: the bytes
// kept, their decoding in the pane's text store, and what the comparison adds for each line (its
// view, 16 bytes, and the engine's tables). A line of ASCII is its bytes in the store (a view of
// the kept bytes) and for the comparison (a view where it lies), with two bytes for its start; a
// byte beyond ASCII may be a UTF-16 unit of its own in the store (two bytes) and up to three bytes
// of UTF-8 in the comparison's copy of its line, so a byte beyond ASCII costs more.
//
// Measured with the peak the load reports, on `bench_window --load` of generated files
// (offscreen, RelWithDebInfo): `y` lines of 4 and 8 MB (2 and 4 million lines) peaked at 41.1 and
// 48.7 MB, random ASCII lines of 80 characters of 21 and 42 MB (262,500 and 525,000 lines) at 54.3
// and 75.2 MB: the differences give 1.0 byte per byte and 1.9 per line. Lines of 26 CJK characters
// in UTF-8 (79 bytes) of 21 and 42 MB peaked at 71.4 and 106.1 MB: 1.7 bytes per byte, and the
// comparison writes one more for each (its UTF-8). The figures below round the bytes' up, take the
// worst for a byte beyond ASCII (1 + 2 + 3), and add the comparison's 16 bytes of view and about 20
// of the engine for each line. They belong to the pane's text view: measure again when it changes.
//
// A load may take a share of the memory available when it starts: the other pane's text and the
// comparison need room too.
namespace LoadCost {
constexpr qint64 bytesPerFileByte = 2;
// More for each byte of 0x80 or over.
constexpr qint64 bytesPerByteBeyondAscii = 4;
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
    // What a text of `bytes` bytes and `lines` lines costs, `beyondAscii` of the bytes 0x80 or
    // over (none when that is not known yet: a load meets the bound again as it reads).
    static qint64 cost(qint64 bytes, qint64 lines, qint64 beyondAscii = 0)
    {
        return bytes * LoadCost::bytesPerFileByte +
               beyondAscii * LoadCost::bytesPerByteBeyondAscii + lines * LoadCost::bytesPerLine;
    }
    bool fits(qint64 bytes, qint64 lines, qint64 beyondAscii = 0) const
    {
        return m_memory < 0 || cost(bytes, lines, beyondAscii) <= m_memory;
    }
    // Where a text read a part at a time ends once its last part, from `from` on, has passed the
    // bound, `lineEnds` line ends and `beyondAscii` bytes of 0x80 or over coming before that part:
    // after the last line end at which the text still fits, or, when the text so far is all one
    // line, at `from`.
    qsizetype fittingEnd(const QByteArray &bytes, qsizetype from, qint64 lineEnds,
                         qint64 beyondAscii = 0) const;

private:
    qint64 m_memory = -1;
};

// Counts the line ends of bytes that come a part at a time, as the pane will count them: a line
// feed, a carriage return, and a CR LF pair once; and the bytes beyond ASCII.
class LineEndCount
{
public:
    // Counts the ends in data[0..size).
    void add(const char *data, qsizetype size);
    qint64 lines() const { return m_ends; }
    qint64 beyondAscii() const { return m_beyondAscii; }

private:
    qint64 m_ends = 0;
    qint64 m_beyondAscii = 0;
    bool m_afterCarriageReturn = false;
};

} // namespace Tandor
