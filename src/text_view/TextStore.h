#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <memory>
#include <vector>

namespace Tandor {

// A text held as immutable chunks of UTF-16 units, each with the starts of the lines that begin
// inside it, in a vector with running unit and line-break counts. Line i's start, length and text
// and the line of an offset are found by binary search over the chunks; an edit replaces only the
// chunks it touches; a copy shares every chunk, so a snapshot for another thread costs a vector of
// pointers.
//
// A chunk whose units are all ASCII is narrow: it holds them one byte a unit, and when made by
// a load, those bytes are a view of the file's own bytes (shared, not copied), so an ASCII file
// costs its bytes once. Other chunks are wide, a QString of the units.
//
// Lines are those of the panes: every CR, LF and CR LF ends one line, so n line endings give n + 1
// lines (the empty text is one empty line). No chunk ends between a CR and its LF or inside a
// surrogate pair, and a chunk ends after a line ending where one is near, so only lines longer
// than a chunk span chunks.
class TextStore
{
public:
    // One chunk of the text. Never changed once made; shared between copies of a store.
    class Chunk
    {
    public:
        // The units of `text`: narrow, holding bytes of its own, when they are all ASCII.
        explicit Chunk(QStringView text);
        // The bytes [from, from + size) of `bytes`, all ASCII, viewed where they lie: the chunk
        // keeps `bytes` alive by sharing it and never changes it.
        Chunk(const QByteArray &bytes, qsizetype from, qsizetype size);
        // The narrow chunk `chunk`, viewing the same places in `bytes`, which holds the same
        // bytes there.
        Chunk(const Chunk &chunk, const QByteArray &bytes);

        qsizetype size() const { return m_size; }
        bool isNarrow() const { return m_narrow != nullptr; }
        char16_t at(qsizetype i) const
        {
            return m_narrow ? char16_t(uchar(m_narrow[i])) : m_wide[i].unicode();
        }
        char16_t front() const { return at(0); }
        char16_t back() const { return at(m_size - 1); }
        // Units [from, from + count), appended to `out`, or as a string of their own.
        void appendTo(QString &out, qsizetype from, qsizetype count) const;
        QString mid(qsizetype from, qsizetype count) const;
        // All its units (a wide chunk's string is shared, not copied).
        QString toString() const;
        // A narrow chunk's units, one byte each; null for a wide chunk.
        const char *narrowUnits() const { return m_narrow; }
        // A wide chunk's units; null for a narrow chunk.
        const char16_t *wideUnits() const
        {
            return m_narrow ? nullptr : reinterpret_cast<const char16_t *>(m_wide.constData());
        }
        // Offsets just past each line ending in the chunk, in increasing order.
        const std::vector<uint16_t> &lineStarts() const { return m_lineStarts; }

    private:
        QString m_wide;
        // The narrow chunk's bytes: its own, or the file's it views (m_narrow points inside).
        QByteArray m_bytes;
        const char *m_narrow = nullptr;
        qsizetype m_size = 0;
        std::vector<uint16_t> m_lineStarts;
    };

    // Chunks hold at most maxChunkUnits units (tests use tiny chunks to reach their edges).
    static constexpr qsizetype defaultChunkUnits = 16384;
    explicit TextStore(qsizetype maxChunkUnits = defaultChunkUnits);
    explicit TextStore(QStringView text, qsizetype maxChunkUnits = defaultChunkUnits);
    TextStore(const TextStore &) = default;
    TextStore &operator=(const TextStore &) = default;
    // A store moved from is the empty text.
    TextStore(TextStore &&other) noexcept;
    TextStore &operator=(TextStore &&other) noexcept;

    // Builds a store from a text that arrives in pieces (a file decoded slice by slice), on any
    // thread; the pieces may part a CR from its LF or a surrogate pair.
    class Builder
    {
    public:
        explicit Builder(qsizetype maxChunkUnits = defaultChunkUnits);
        void append(QStringView piece);
        // Appends the bytes [from, from + size) of `bytes`, all ASCII, as units: pieces that follow
        // each other in the same bytes are made into narrow chunks that view them where they lie.
        void appendAscii(const QByteArray &bytes, qsizetype from, qsizetype size);
        // Makes the chunks that view `bytes` view the same places of `copy` instead (a copy of
        // them, maybe shorter, that holds every byte viewed), so that `bytes` can go.
        void moveViews(const QByteArray &bytes, const QByteArray &copy);
        // The store of everything appended; the builder is empty afterwards.
        TextStore take();

    private:
        // Makes chunks of the pending units, keeping more than a chunk back unless `last`.
        void flushWide(bool last);
        void flushNarrow(bool last);
        qsizetype m_maxChunkUnits;
        // The units appended and not yet in chunks: UTF-16, or a range of ASCII bytes (one of the
        // two is empty).
        QString m_pending;
        QByteArray m_narrowBytes;
        qsizetype m_narrowFrom = 0;
        qsizetype m_narrowSize = 0;
        std::vector<std::shared_ptr<const Chunk>> m_chunks;
    };

    qsizetype length() const { return m_unitsBefore.back(); }
    bool isEmpty() const { return length() == 0; }
    // One more than the number of line endings.
    qsizetype lineCount() const { return m_breaksBefore.back() + 1; }

    // Offset of the first unit of line `line` (0 <= line < lineCount()).
    qsizetype lineStart(qsizetype line) const;
    // Units of line `line` without its line ending.
    qsizetype lineLength(qsizetype line) const;
    // Offset just past line `line`'s last unit, before its line ending.
    qsizetype lineEnd(qsizetype line) const { return lineStart(line) + lineLength(line); }
    // The line that holds offset `offset` (0 <= offset <= length()); an offset inside a line
    // ending belongs to the line it ends.
    qsizetype lineAt(qsizetype offset) const;
    // The units of line `line`, without its line ending.
    QString line(qsizetype line) const { return mid(lineStart(line), lineLength(line)); }

    char16_t at(qsizetype offset) const;
    // Units [position, position + count), clipped to the text.
    QString mid(qsizetype position, qsizetype count) const;
    QString toString() const { return mid(0, length()); }

    // Replaces units [position, position + removed) by `inserted`. Only the chunks that hold the
    // replaced units (and a neighbour where a CR LF or a surrogate pair would be parted, or a chunk
    // would be left small) are made anew. A range that is not within the text (a negative start or
    // count, an end beyond the text) is refused: nothing changes, and the answer is false.
    bool replace(qsizetype position, qsizetype removed, QStringView inserted);

    // The chunks in order, for walking the text without copying it.
    qsizetype chunkCount() const { return qsizetype(m_chunks.size()); }
    const Chunk &chunk(qsizetype index) const { return *m_chunks[std::size_t(index)]; }
    // Offset of the chunk's first unit, and the number of line endings before it.
    qsizetype chunkStart(qsizetype index) const { return m_unitsBefore[std::size_t(index)]; }
    qsizetype breaksBefore(qsizetype index) const { return m_breaksBefore[std::size_t(index)]; }
    // The chunk that holds offset `offset`; the last chunk for the text's length.
    qsizetype chunkAt(qsizetype offset) const;

    qsizetype maxChunkUnits() const { return m_maxChunkUnits; }

    // Whether a line ending at this unit ends a line: CR and LF, nothing else.
    static bool isLineEnd(char16_t unit) { return unit == u'\n' || unit == u'\r'; }

private:
    using ChunkList = std::vector<std::shared_ptr<const Chunk>>;
    // Chunks of `text`, cut as the class comment says, appended to `out`.
    static void cutInto(QStringView text, qsizetype maxChunkUnits, ChunkList &out);
    // Running counts from chunk `from` on.
    void recount(std::size_t from);

    qsizetype m_maxChunkUnits;
    ChunkList m_chunks;
    // Units and line endings before each chunk, and after the last (one more entry than chunks).
    std::vector<qsizetype> m_unitsBefore{0};
    std::vector<qsizetype> m_breaksBefore{0};
};

} // namespace Tandor
