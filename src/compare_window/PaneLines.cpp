#include "compare_window/PaneLines.h"

#include <algorithm>
#include <string>

namespace Tandor {

namespace {

// UTF-16 units written as generalized UTF-8: a surrogate pair as its code point's four bytes, any
// other unit (a lone surrogate too) as the one to three bytes of its value. Returns the end of
// what it wrote; `out` has room for three bytes a unit.
char *writeUtf8(const char16_t *units, qsizetype n, char *out)
{
    for (qsizetype k = 0; k < n; ++k) {
        const char32_t u = units[k];
        if (u < 0x80) {
            *out++ = char(u);
        } else if (u < 0x800) {
            *out++ = char(0xC0 | (u >> 6));
            *out++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isHighSurrogate(u) && k + 1 < n && QChar::isLowSurrogate(units[k + 1])) {
            const char32_t c = QChar::surrogateToUcs4(char16_t(u), units[++k]);
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
            *out++ = char(0x80 | (c & 0x3F));
        } else {
            *out++ = char(0xE0 | (u >> 12));
            *out++ = char(0x80 | ((u >> 6) & 0x3F));
            *out++ = char(0x80 | (u & 0x3F));
        }
    }
    return out;
}

// Room for lines' bytes, taken from blocks of a megabyte or so that are never moved or freed
// while the lines are in use.
class LineStorage
{
public:
    explicit LineStorage(std::vector<std::unique_ptr<char[]>> &blocks)
        : m_blocks(blocks)
    {
    }
    // Room for `size` bytes, the start of the next line.
    char *room(std::size_t size)
    {
        if (size > m_left) {
            const std::size_t block = std::max(size, blockBytes);
            m_blocks.push_back(std::make_unique_for_overwrite<char[]>(block));
            m_next = m_blocks.back().get();
            m_left = block;
        }
        return m_next;
    }
    // The line written in the room, from its start to `end`.
    std::string_view take(const char *end)
    {
        const std::string_view line(m_next, std::size_t(end - m_next));
        m_left -= line.size();
        m_next += line.size();
        return line;
    }

private:
    static constexpr std::size_t blockBytes = 1 << 20;
    std::vector<std::unique_ptr<char[]>> &m_blocks;
    char *m_next = nullptr;
    std::size_t m_left = 0;
};

// The units of a line ending just before `start` in the chunk.
qsizetype endingBefore(const TextStore::Chunk &chunk, qsizetype start)
{
    return start >= 2 && chunk.at(start - 1) == u'\n' && chunk.at(start - 2) == u'\r' ? 2 : 1;
}

} // namespace

// A chunk never parts a CR from its LF, and its line starts say where its lines begin: a line
// within one narrow chunk is viewed where it is, one within a wide chunk is written out, and one
// that goes on into the next chunks is joined and then written out.
std::optional<PaneLines> paneLines(const TextStore &text, const std::stop_token &stop)
{
    PaneLines out;
    out.lines.reserve(static_cast<size_t>(text.lineCount()));
    LineStorage storage(out.storage);
    // The bytes of units [from, to) of a chunk, appended to `line`.
    auto appendUtf8 = [](std::string &line, const TextStore::Chunk &chunk, qsizetype from,
                         qsizetype to) {
        if (const char *narrow = chunk.narrowUnits()) {
            line.append(narrow + from, std::size_t(to - from));
            return;
        }
        const std::size_t size = line.size();
        line.resize(size + 3 * std::size_t(to - from));
        char *end = writeUtf8(chunk.wideUnits() + from, to - from, line.data() + size);
        line.resize(std::size_t(end - line.data()));
    };
    auto joined = [&out](std::string &line) {
        out.joined.push_back(std::move(line));
        line = std::string();
        return std::string_view(out.joined.back());
    };
    // The line that began in an earlier chunk and is still open, joined so far.
    std::string open;
    bool spanning = false;
    for (qsizetype c = 0; c < text.chunkCount(); ++c) {
        if ((c & 63) == 0 && stop.stop_requested())
            return std::nullopt;
        const TextStore::Chunk &chunk = text.chunk(c);
        const char *narrow = chunk.narrowUnits();
        const char16_t *wide = chunk.wideUnits();
        qsizetype start = 0;
        for (const uint16_t next : chunk.lineStarts()) {
            const qsizetype end = next - endingBefore(chunk, next);
            if (spanning) {
                appendUtf8(open, chunk, start, end);
                out.lines.push_back(joined(open));
                spanning = false;
            } else if (narrow) {
                out.lines.push_back(std::string_view(narrow + start, std::size_t(end - start)));
            } else {
                char *room = storage.room(3 * std::size_t(end - start));
                out.lines.push_back(storage.take(writeUtf8(wide + start, end - start, room)));
            }
            start = next;
        }
        // The rest of the chunk begins a line that goes on in the next chunk, or ends the text.
        if (start < chunk.size() || spanning) {
            appendUtf8(open, chunk, start, chunk.size());
            spanning = true;
        }
    }
    // The last line: what is open, else the empty line after a final line ending (or of the empty
    // text).
    out.lines.push_back(joined(open));
    return out;
}

} // namespace Tandor
