#include "compare_window/PaneLines.h"

namespace Tandor {

namespace {

std::string_view bytesOf(const QChar *chars, qsizetype from, qsizetype to)
{
    return std::string_view(reinterpret_cast<const char *>(chars + from),
                            static_cast<size_t>(to - from) * sizeof(QChar));
}

} // namespace

// A chunk never parts a CR from its LF, and its line starts say where its lines begin: a line
// within one chunk is viewed where it is, one that goes on into the next chunks is joined.
std::optional<PaneLines> paneLines(const TextStore &text, const std::stop_token &stop)
{
    PaneLines out;
    out.lines.reserve(static_cast<size_t>(text.lineCount()));
    // The line that began in an earlier chunk and is still open, joined so far.
    QString open;
    bool spanning = false;
    auto endOfLine = [](const QChar *chars, qsizetype start) {
        // The units of a line ending just before `start`.
        return start >= 2 && chars[start - 1] == u'\n' && chars[start - 2] == u'\r' ? 2 : 1;
    };
    for (qsizetype c = 0; c < text.chunkCount(); ++c) {
        if ((c & 63) == 0 && stop.stop_requested())
            return std::nullopt;
        const TextStore::Chunk &chunk = text.chunk(c);
        const QChar *chars = chunk.text.constData();
        qsizetype start = 0;
        for (const uint16_t next : chunk.lineStarts) {
            const qsizetype end = next - endOfLine(chars, next);
            if (spanning) {
                open.append(QStringView(chars + start, end - start));
                out.joined.push_back(std::move(open));
                open = QString();
                const QString &joined = out.joined.back();
                out.lines.push_back(bytesOf(joined.constData(), 0, joined.size()));
                spanning = false;
            } else {
                out.lines.push_back(bytesOf(chars, start, end));
            }
            start = next;
        }
        // The rest of the chunk begins a line that goes on in the next chunk, or ends the text.
        const qsizetype size = chunk.text.size();
        if (start < size || spanning) {
            open.append(QStringView(chars + start, size - start));
            spanning = true;
        }
    }
    // The last line: what is open, else the empty line after a final line ending (or of the empty
    // text).
    out.joined.push_back(std::move(open));
    const QString &last = out.joined.back();
    out.lines.push_back(bytesOf(last.constData(), 0, last.size()));
    return out;
}

} // namespace Tandor
