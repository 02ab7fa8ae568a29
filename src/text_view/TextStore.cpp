/*
 * Keeps a text as a list of shared, immutable chunks and answers offset and line queries by binary
 * search over two arrays of running counts. Whole texts, edits and the builder cut their chunks
 * through cutPoint, so that a CR LF or surrogate pair stays in one chunk. An edit joins the chunks
 * it touches into one string, cuts that anew and puts the result in their place; recount then
 * brings the arrays up to date from there on. The builder gathers units or a range of ASCII bytes,
 * never both, and take() flushes what is left and counts the store.
 */
#include "text_view/TextStore.h"

#include "encoding/ByteCounts.h"

#include <QtGlobal>

#include <algorithm>
#include <bit>
#include <cstring>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace Tandor {

namespace {

bool isHigh(char16_t unit)
{
    return QChar::isHighSurrogate(unit);
}

bool isLow(char16_t unit)
{
    return QChar::isLowSurrogate(unit);
}

// Whether a chunk boundary between `before` and `after` would part a CR from its LF or a surrogate
// pair.
bool partsAPair(char16_t before, char16_t after)
{
    return (before == u'\r' && after == u'\n') || (isHigh(before) && isLow(after));
}

// Where the chunk that starts at `pos` ends, for a text that goes on past pos + maxUnits: after the
// last line ending of the chunk's second half, else at the longest length that parts no pair.
// `unit(k)` is the text's unit k.
template<typename UnitAt> qsizetype cutPoint(const UnitAt &unit, qsizetype pos, qsizetype maxUnits)
{
    const qsizetype end = pos + maxUnits;
    // With pos 0 and maxUnits 8, k runs from 7 down to 4. Reading unit(k + 1) at k = end - 1 is in
    // range only because the text goes on past `end`.
    for (qsizetype k = end - 1; k >= pos + maxUnits / 2; --k) {
        if (!TextStore::isLineEnd(unit(k)))
            continue;
        // A CR at end - 1 whose LF is the unit at `end` must not be cut off from it; the search
        // then goes on to an earlier line ending.
        if (!partsAPair(unit(k), unit(k + 1)))
            return k + 1;
        if (k + 2 <= end)
            return k + 2;
    }
    qsizetype cut = end;
    // One step back is enough: the unit now after the cut is a CR or a high surrogate, and neither
    // can be the second half of a pair.
    if (partsAPair(unit(cut - 1), unit(cut)))
        --cut;
    return cut;
}

auto unitsOf(QStringView text)
{
    return [text](qsizetype k) { return text[k].unicode(); };
}

auto unitsOf(const char *bytes)
{
    return [bytes](qsizetype k) { return char16_t(uchar(bytes[k])); };
}

bool isAscii(QStringView text)
{
    // One unit of 0x80 or more leaves a high bit set in the OR of all units: 0x61 and 0xE9 give
    // 0xE9. An empty text counts as ASCII.
    char16_t all = 0;
    for (const QChar c : text)
        all |= c.unicode();
    return all < 0x80;
}

// The first `unit` in [from, end), or end.
template<typename Unit> const Unit *findUnit(const Unit *from, const Unit *end, Unit unit)
{
    if constexpr (sizeof(Unit) == 1) {
        const void *found = std::memchr(from, unit, std::size_t(end - from));
        return found ? static_cast<const Unit *>(found) : end;
    } else {
        return std::find(from, end, unit);
    }
}

// Writes the offsets just past each LF of bytes[0..n) from `out` on, sixteen bytes at a time: most
// lines are short, and a search call for each cost more than its line (a fifth of a big file's
// load).
void writeLfStarts(const char *bytes, qsizetype n, uint16_t *out)
{
    // Writes without a bound check, so `out` must have room for one entry per LF.
    qsizetype k = 0;
#ifdef __SSE2__
    const __m128i lf = _mm_set1_epi8('\n');
    for (; k + 16 <= n; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(bytes + k));
        // Bit i of the mask stands for bytes[k + i], and the lowest set bit is taken and cleared
        // first, so offsets come out in increasing order. LFs at bytes 2 and 5 of the first block
        // give the mask 100100 in binary and write 3, then 6.
        for (auto found = unsigned(_mm_movemask_epi8(_mm_cmpeq_epi8(v, lf))); found != 0;
             found &= found - 1)
            *out++ = uint16_t(k + std::countr_zero(found) + 1);
    }
#endif
    for (; k < n; ++k) {
        if (bytes[k] == '\n')
            *out++ = uint16_t(k + 1);
    }
}

// Offsets just past each line ending in units[0..n).
template<typename Unit> std::vector<uint16_t> lineStartsOf(const Unit *units, qsizetype n)
{
    const Unit *end = units + n;
    if (findUnit(units, end, Unit('\r')) == end) {
        // No CR, as in most texts: the line endings are the LFs, which the library's searches
        // find many units at a time.
        std::vector<uint16_t> starts;
        if constexpr (sizeof(Unit) == 1) {
            starts.resize(ByteCounts::countOf(units, std::size_t(n), '\n'));
            writeLfStarts(units, n, starts.data());
        } else {
            starts.reserve(std::size_t(std::count(units, end, Unit('\n'))));
            for (const Unit *lf = findUnit(units, end, Unit('\n')); lf != end;
                 lf = findUnit(lf + 1, end, Unit('\n')))
                starts.push_back(uint16_t(lf - units + 1));
        }
        return starts;
    }
    // A CR LF counts once, at its LF: "a\r\nb\rc" gives the starts 3 and 5. A CR in the last place
    // ends a line by itself, which holds because chunks are not cut between a CR and its LF.
    auto endsLine = [units, n](qsizetype k) {
        return units[k] == '\n' || (units[k] == '\r' && (k + 1 == n || units[k + 1] != '\n'));
    };
    // Counted first, so that the starts take no more room than they need.
    std::size_t count = 0;
    for (qsizetype k = 0; k < n; ++k)
        count += endsLine(k);
    std::vector<uint16_t> starts;
    starts.reserve(count);
    for (qsizetype k = 0; k < n; ++k) {
        if (endsLine(k))
            starts.push_back(uint16_t(k + 1));
    }
    return starts;
}

} // namespace

// The upper bound makes an offset just past a chunk's last unit fit the uint16_t line starts. The
// lower bound keeps the quarter that replace() calls small at 1 or more.
TextStore::TextStore(qsizetype maxChunkUnits)
    : m_maxChunkUnits(std::clamp<qsizetype>(maxChunkUnits, 4, 65535))
{
}

// The count arrays go back to {0}, not to empty vectors, because length() and lineCount() read
// their last entry.
TextStore::TextStore(TextStore &&other) noexcept
    : m_maxChunkUnits(other.m_maxChunkUnits)
    , m_chunks(std::exchange(other.m_chunks, {}))
    , m_unitsBefore(std::exchange(other.m_unitsBefore, {0}))
    , m_breaksBefore(std::exchange(other.m_breaksBefore, {0}))
{
}

TextStore &TextStore::operator=(TextStore &&other) noexcept
{
    if (this != &other) {
        m_maxChunkUnits = other.m_maxChunkUnits;
        m_chunks = std::exchange(other.m_chunks, {});
        m_unitsBefore = std::exchange(other.m_unitsBefore, {0});
        m_breaksBefore = std::exchange(other.m_breaksBefore, {0});
    }
    return *this;
}

TextStore::TextStore(QStringView text, qsizetype maxChunkUnits)
    : TextStore(maxChunkUnits)
{
    cutInto(text, m_maxChunkUnits, m_chunks);
    recount(0);
}

TextStore::Chunk::Chunk(QStringView text)
    : m_size(text.size())
{
    if (isAscii(text)) {
        m_bytes = text.toLatin1();
        m_narrow = m_bytes.constData();
        m_lineStarts = lineStartsOf(m_narrow, m_size);
    } else {
        m_wide = text.toString();
        m_lineStarts = lineStartsOf(wideUnits(), m_size);
    }
}

// The initialisers depend on the members' order of declaration: m_bytes takes its share first,
// m_narrow points into it, and the line starts are read through m_narrow.
TextStore::Chunk::Chunk(const QByteArray &bytes, qsizetype from, qsizetype size)
    : m_bytes(bytes)
    , m_narrow(m_bytes.constData() + from)
    , m_size(size)
    , m_lineStarts(lineStartsOf(m_narrow, size))
{
    Q_ASSERT(from >= 0 && size > 0 && from + size <= bytes.size());
}

// The chunk keeps its distance from the start of the array: one that began at byte 100 begins at
// byte 100 of `bytes`. Line starts count from the chunk's own start, so they are taken over
// without a new search.
TextStore::Chunk::Chunk(const Chunk &chunk, const QByteArray &bytes)
    : m_bytes(bytes)
    , m_narrow(m_bytes.constData() + (chunk.m_narrow - chunk.m_bytes.constData()))
    , m_size(chunk.m_size)
    , m_lineStarts(chunk.m_lineStarts)
{
    Q_ASSERT(chunk.isNarrow() && m_narrow + m_size <= m_bytes.constData() + m_bytes.size());
}

void TextStore::Chunk::appendTo(QString &out, qsizetype from, qsizetype count) const
{
    if (m_narrow)
        out.append(QLatin1StringView(m_narrow + from, count));
    else
        out.append(QStringView(m_wide).sliced(from, count));
}

QString TextStore::Chunk::mid(qsizetype from, qsizetype count) const
{
    if (m_narrow)
        return QString::fromLatin1(m_narrow + from, count);
    return QStringView(m_wide).sliced(from, count).toString();
}

QString TextStore::Chunk::toString() const
{
    return m_narrow ? QString::fromLatin1(m_narrow, m_size) : m_wide;
}

void TextStore::cutInto(QStringView text, qsizetype maxChunkUnits, ChunkList &out)
{
    qsizetype pos = 0;
    // Strictly more than a chunk must be left, since cutPoint reads the unit just past the longest
    // chunk.
    while (text.size() - pos > maxChunkUnits) {
        const qsizetype cut = cutPoint(unitsOf(text), pos, maxChunkUnits);
        out.push_back(std::make_shared<const Chunk>(text.sliced(pos, cut - pos)));
        pos = cut;
    }
    // An empty text makes no chunk at all, which is why chunkAt and replace look for an empty list
    // first.
    if (pos < text.size())
        out.push_back(std::make_shared<const Chunk>(text.sliced(pos)));
}

void TextStore::recount(std::size_t from)
{
    // Entries up to `from` must already be right, as each sum builds on the one before. Chunks of
    // 5 and 3 units give {0, 5, 8}.
    m_unitsBefore.resize(m_chunks.size() + 1);
    m_breaksBefore.resize(m_chunks.size() + 1);
    for (std::size_t c = from; c < m_chunks.size(); ++c) {
        m_unitsBefore[c + 1] = m_unitsBefore[c] + m_chunks[c]->size();
        m_breaksBefore[c + 1] = m_breaksBefore[c] + qsizetype(m_chunks[c]->lineStarts().size());
    }
}

qsizetype TextStore::chunkAt(qsizetype offset) const
{
    if (m_chunks.empty())
        return -1;
    // The last entry, the text's length, is left out of the search so that this offset falls to
    // the last chunk. With {0, 5, 8}, offset 4 gives chunk 0, and 5 and 8 both give chunk 1.
    const auto it = std::upper_bound(m_unitsBefore.begin(), m_unitsBefore.end() - 1, offset);
    return std::clamp<qsizetype>(it - m_unitsBefore.begin() - 1, 0, chunkCount() - 1);
}

qsizetype TextStore::lineStart(qsizetype line) const
{
    if (line <= 0)
        return 0;
    if (line >= lineCount())
        return length();
    const auto it = std::lower_bound(m_breaksBefore.begin(), m_breaksBefore.end(), line);
    const std::size_t c = std::size_t(it - m_breaksBefore.begin() - 1);
    return m_unitsBefore[c] + m_chunks[c]->lineStarts()[std::size_t(line - m_breaksBefore[c] - 1)];
}

qsizetype TextStore::lineLength(qsizetype line) const
{
    const qsizetype start = lineStart(line);
    if (line + 1 >= lineCount())
        return length() - start;
    const qsizetype next = lineStart(line + 1);
    qsizetype end = next - 1;
    // The test against `start` keeps an empty first line, as in "\n", from reading the unit at -1.
    // For "ab\r\n" `end` goes from 3 to 2.
    if (at(end) == u'\n' && end - 1 >= start && at(end - 1) == u'\r')
        --end;
    return end - start;
}

qsizetype TextStore::lineAt(qsizetype offset) const
{
    const qsizetype c = chunkAt(offset);
    if (c < 0)
        return 0;
    const auto &starts = m_chunks[std::size_t(c)]->lineStarts();
    const qsizetype local = offset - m_unitsBefore[std::size_t(c)];
    // Counts the starts at or before `local`, so an offset equal to a start is already on the new
    // line: with starts {3, 6}, 2 is on the chunk's first line and 3 on its second.
    return m_breaksBefore[std::size_t(c)] +
           (std::upper_bound(starts.begin(), starts.end(), local) - starts.begin());
}

char16_t TextStore::at(qsizetype offset) const
{
    const qsizetype c = chunkAt(offset);
    Q_ASSERT(c >= 0 && offset < length());
    return m_chunks[std::size_t(c)]->at(offset - m_unitsBefore[std::size_t(c)]);
}

QString TextStore::mid(qsizetype position, qsizetype count) const
{
    position = std::clamp<qsizetype>(position, 0, length());
    const qsizetype end =
        std::clamp<qsizetype>(position + std::max<qsizetype>(count, 0), 0, length());
    QString out;
    if (end == position)
        return out;
    out.reserve(end - position);
    // Each chunk gives the part of the range that lies in it: with chunks of 5 and 3 units, mid(4,
    // 3) takes [4, 5) of the first and [0, 2) of the second.
    for (qsizetype c = chunkAt(position); c < chunkCount() && chunkStart(c) < end; ++c) {
        const qsizetype from = std::max(position, chunkStart(c)) - chunkStart(c);
        const qsizetype to = std::min(end, chunkStart(c + 1)) - chunkStart(c);
        chunk(c).appendTo(out, from, to - from);
    }
    return out;
}

bool TextStore::replace(qsizetype position, qsizetype removed, QStringView inserted)
{
    // Subtracting cannot overflow as position + removed could, and a position past the end leaves
    // a negative room, which refuses even a removal of 0 units.
    if (position < 0 || removed < 0 || removed > length() - position)
        return false;
    if (removed == 0 && inserted.isEmpty())
        return true;
    if (m_chunks.empty()) {
        cutInto(inserted, m_maxChunkUnits, m_chunks);
        recount(0);
        return true;
    }
    qsizetype first = chunkAt(position);
    // Looks up the last unit removed, not the one after it, so a removal that stops at a chunk's
    // edge leaves the next chunk alone.
    qsizetype last = removed > 0 ? chunkAt(position + removed - 1) : first;
    QString text;
    for (qsizetype c = first; c <= last; ++c)
        chunk(c).appendTo(text, 0, chunk(c).size());
    text.replace(position - chunkStart(first), removed, inserted.toString());

    // Take in a neighbour where the new text would leave a pair parted across a chunk edge, or
    // would make a small chunk (so that edits never leave the text in crumbs).
    const qsizetype small = m_maxChunkUnits / 4;
    // Goes round again because the joined text may still be small or have a new neighbour to pair
    // with; it stops at the latest when no neighbour is left. `small` is at least 1, so an empty
    // text never gets as far as front() or back().
    for (bool grew = true; grew;) {
        grew = false;
        if (first > 0) {
            const Chunk &before = chunk(first - 1);
            if (text.size() < small || partsAPair(before.back(), text.front().unicode())) {
                text.prepend(before.toString());
                --first;
                grew = true;
            }
        }
        if (last + 1 < chunkCount()) {
            const Chunk &after = chunk(last + 1);
            if (text.size() < small || partsAPair(text.back().unicode(), after.front())) {
                after.appendTo(text, 0, after.size());
                ++last;
                grew = true;
            }
        }
    }

    ChunkList made;
    cutInto(text, m_maxChunkUnits, made);
    m_chunks.erase(m_chunks.begin() + first, m_chunks.begin() + last + 1);
    m_chunks.insert(m_chunks.begin() + first, made.begin(), made.end());
    // Chunks before `first` were not touched, so their counts still hold.
    recount(std::size_t(first));
    return true;
}

TextStore::Builder::Builder(qsizetype maxChunkUnits)
    : m_maxChunkUnits(std::clamp<qsizetype>(maxChunkUnits, 4, 65535))
{
}

void TextStore::Builder::append(QStringView piece)
{
    if (piece.isEmpty())
        return;
    if (m_narrowSize > 0) {
        // A CR that ends the bytes goes with an LF that begins the piece.
        const bool crLf =
            m_narrowBytes.at(m_narrowFrom + m_narrowSize - 1) == '\r' && piece.front() == u'\n';
        if (crLf)
            --m_narrowSize;
        // The bytes came before the piece, so they become chunks before anything is put into
        // m_pending. A CR held back is no longer counted in m_narrowSize and stays out of them.
        flushNarrow(true);
        if (crLf)
            m_pending.append(u'\r');
    }
    m_pending.append(piece);
    if (m_pending.size() >= 4 * m_maxChunkUnits)
        flushWide(false);
}

void TextStore::Builder::appendAscii(const QByteArray &bytes, qsizetype from, qsizetype size)
{
    if (size <= 0)
        return;
    // Bytes follow on only in the same array and without a gap: after [0, 10) the next range must
    // start at 10.
    const bool follows = m_narrowSize == 0 || (m_narrowBytes.constData() == bytes.constData() &&
                                               m_narrowFrom + m_narrowSize == from);
    if (!follows) {
        // Bytes of another place are taken as units (still made narrow chunks, of bytes of
        // their own).
        append(QString::fromLatin1(bytes.constData() + from, size));
        return;
    }
    if (!m_pending.isEmpty()) {
        // An LF that begins the bytes goes with a CR that ends the pending units.
        if (m_pending.back() == u'\r' && bytes.at(from) == '\n') {
            m_pending.append(u'\n');
            ++from;
            --size;
        }
        // The pending units came first, so they become chunks now, however few they are, before
        // the bytes are noted.
        flushWide(true);
        if (size == 0)
            return;
    }
    if (m_narrowSize == 0) {
        m_narrowBytes = bytes;
        m_narrowFrom = from;
    }
    m_narrowSize += size;
    if (m_narrowSize >= 4 * m_maxChunkUnits)
        flushNarrow(false);
}

void TextStore::Builder::flushWide(bool last)
{
    QStringView pending(m_pending);
    qsizetype pos = 0;
    // Until the end, keep more than a chunk back: what comes next may pair with the last unit.
    while (pending.size() - pos > m_maxChunkUnits + (last ? 0 : 1)) {
        // Before the end, chunks of 8 are cut only while 10 or more units are left, so at least 2
        // stay back and the last unit is still free to pair.
        const qsizetype cut = cutPoint(unitsOf(pending), pos, m_maxChunkUnits);
        m_chunks.push_back(std::make_shared<const Chunk>(pending.sliced(pos, cut - pos)));
        pos = cut;
    }
    if (last) {
        if (pos < pending.size())
            m_chunks.push_back(std::make_shared<const Chunk>(pending.sliced(pos)));
        m_pending.clear();
    } else {
        m_pending.remove(0, pos);
    }
}

void TextStore::Builder::flushNarrow(bool last)
{
    const char *pending = m_narrowBytes.constData() + m_narrowFrom;
    qsizetype pos = 0;
    while (m_narrowSize - pos > m_maxChunkUnits + (last ? 0 : 1)) {
        const qsizetype cut = cutPoint(unitsOf(pending), pos, m_maxChunkUnits);
        m_chunks.push_back(
            std::make_shared<const Chunk>(m_narrowBytes, m_narrowFrom + pos, cut - pos));
        pos = cut;
    }
    if (last && pos < m_narrowSize) {
        m_chunks.push_back(
            std::make_shared<const Chunk>(m_narrowBytes, m_narrowFrom + pos, m_narrowSize - pos));
        pos = m_narrowSize;
    }
    // Nothing is moved, unlike in flushWide: the range only starts further on in the same bytes.
    m_narrowFrom += pos;
    m_narrowSize -= pos;
    // Gives up the share of the bytes, so that an idle builder does not keep them alive.
    if (m_narrowSize == 0)
        m_narrowBytes = QByteArray();
}

void TextStore::Builder::moveViews(const QByteArray &bytes, const QByteArray &copy)
{
    for (std::shared_ptr<const Chunk> &chunk : m_chunks) {
        const char *units = chunk->narrowUnits();
        // A wide chunk has null units and a chunk with bytes of its own lies outside the range, so
        // both stay as they are.
        if (units && units >= bytes.constData() && units < bytes.constData() + bytes.size())
            chunk = std::make_shared<const Chunk>(*chunk, copy);
    }
    // Bytes not yet in chunks change over too, at the same offset; from then on appendAscii takes
    // only bytes of `copy` as following them.
    if (m_narrowSize > 0 && m_narrowBytes.constData() == bytes.constData())
        m_narrowBytes = copy;
}

TextStore TextStore::Builder::take()
{
    // At most one of the two has anything to flush, so their order does not matter.
    flushWide(true);
    flushNarrow(true);
    TextStore store(m_maxChunkUnits);
    store.m_chunks = std::move(m_chunks);
    // A vector moved from is valid but in no stated condition; clearing it lets the builder be
    // used again.
    m_chunks.clear();
    store.recount(0);
    return store;
}

} // namespace Tandor
