#include "compare_window/FileLoad.h"

#include "encoding/ByteCounts.h"
#include "files/EscapeKeyState.h"
#include "files/FileReader.h"
#include "files/SizeText.h"
#include "text_view/BackgroundRelease.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <climits>
#include <cstring>
#include <utility>

namespace Tandor {

namespace {

// The Escape key is looked at after every chunk.
constexpr qsizetype chunkBytes = 1024;
// Bytes decoded at a time: the stop request and the Escape key are looked at between slices.
constexpr qsizetype sliceBytes = 64 * 1024;
// Files this big give a preview of their first lines; smaller ones load in a moment anyway.
constexpr qint64 previewFileBytes = 1024 * 1024;
constexpr qsizetype previewBytes = 64 * 1024;
// The pane's offsets are ints.
constexpr qint64 mostFileBytes = INT_MAX;

void wakeUserInterface()
{
    // This runs on the load's thread: wakeUp is one of the dispatcher's thread-safe calls. The
    // pointer is null when the user-interface thread has no dispatcher.
    if (QAbstractEventDispatcher *ui = QAbstractEventDispatcher::instance(qApp->thread()))
        ui->wakeUp();
}

// Decoding into a QString that is used again for every slice.
class SliceBuffer final : public Utf16Buffer
{
public:
    explicit SliceBuffer(QString &text)
        : m_text(text)
    {
    }
    char16_t *resize(std::size_t units) override
    {
        m_text.resize(static_cast<qsizetype>(units));
        return reinterpret_cast<char16_t *>(m_text.data());
    }

private:
    QString &m_text;
};

// Whether `text` is `bytes` unit for byte, all ASCII. This is looked at for every slice rather than
// taken from the encoding: ASCII bytes do not decode to themselves in every encoding (Shift_JIS
// may show 0x5C and 0x7E as the yen sign and overline, ISO-2022-JP's escapes decode to nothing).
bool isItsBytes(QStringView text, const char *bytes, qsizetype size)
{
    if (text.size() != size)
        return false;
    const char16_t *units = text.utf16();
    char16_t differs = 0;
    for (qsizetype k = 0; k < size; ++k)
        differs |= char16_t(units[k] ^ uchar(bytes[k])) | char16_t(units[k] & 0xFF80);
    return differs == 0;
}

// A run of lines that decode to their own bytes, amid others, is kept as a view of the bytes
// when it is at least this long (shorter ones stay with their neighbours' units, so that lines
// beyond ASCII here and there do not crumble the text into small chunks).
constexpr qsizetype asciiRunBytes = 2048;

} // namespace

QString FileLoad::whyNotLoadable(const QString &file, const FileReader &reader,
                                 const LoadBound &bound)
{
    if (!reader.isOpen())
        return QStringLiteral("%1: %2").arg(file, reader.whyNotOpen());
    const qint64 size = reader.sizeHint();
    if (size > mostFileBytes || !bound.fits(size, 1))
        return QStringLiteral("%1 is too big to load (%2; %3 of memory available)")
            .arg(reader.displayName(), sizeText(size),
                 sizeText(std::max<qint64>(bound.memory(), 0)));
    return QString();
}

FileLoad::FileLoad(std::unique_ptr<FileReader> reader, TextEncoding encoding,
                   std::uint64_t escapePresses, LoadBound bound)
    : m_reader(std::move(reader))
    , m_encoding(encoding)
    , m_escapePresses(escapePresses)
    , m_escapeWatched(true)
    , m_escapable(true)
    , m_bound(bound)
    , m_previewWanted(m_reader->sizeHint() > previewFileBytes)
    , m_thread([this](std::stop_token stop) { run(stop); })
{
}

FileLoad::FileLoad(std::unique_ptr<FileReader> reader, TextEncoding encoding, LoadBound bound)
    : m_reader(std::move(reader))
    , m_encoding(encoding)
    , m_escapePresses(0)
    , m_escapeWatched(false)
    , m_escapable(true)
    , m_bound(bound)
    , m_previewWanted(m_reader->sizeHint() > previewFileBytes)
    , m_thread([this](std::stop_token stop) { run(stop); })
{
}

FileLoad::FileLoad(QByteArray bytes, TextEncoding encoding)
    : m_encoding(encoding)
    , m_escapePresses(0)
    , m_escapeWatched(false)
    , m_escapable(false)
    , m_result{std::move(bytes), TextStore(), {}, false, false, false, false}
    , m_thread([this](std::stop_token stop) { run(stop); })
{
}

// What a load that is dropped leaves (its bytes, its text so far) is freed in the background.
FileLoad::~FileLoad()
{
    m_thread.request_stop();
    if (m_thread.joinable())
        m_thread.join();
    if (m_result.bytes.size() >= backgroundReleaseSize)
        releaseInBackground(std::move(m_result.bytes));
    if (m_result.text.length() >= backgroundReleaseSize)
        releaseInBackground(std::move(m_result.text));
    releaseInBackground(std::move(m_text));
}

void FileLoad::run(std::stop_token stop)
{
    if (m_reader) {
        read(stop);
        m_reader->close();
        // Squeezed now if at all: once the text's ASCII chunks share the bytes, a squeeze would
        // copy them.
        QByteArray &bytes = m_result.bytes;
        if (bytes.size() < bytes.capacity() / 2)
            bytes.squeeze();
    }
    if (!stop.stop_requested())
        decode(stop);
    if (!stop.stop_requested())
        m_result.text = m_text.take();
    // The bytes of a text cut short keep room for no more than they hold: the pages read past their
    // end are given back here, not where the result is taken. A few bytes (Escape soon after the
    // start) are copied out and the rest freed in the background, so that the window is back at
    // once; more are squeezed in place, which copies nothing. (Bytes given to be decoded are
    // shared with their owner and left alone.)
    QByteArray &bytes = m_result.bytes;
    if (m_reader && !stop.stop_requested() && bytes.size() < bytes.capacity() / 2) {
        if (bytes.size() <= backgroundReleaseSize)
            releaseInBackground(std::exchange(bytes, QByteArray(bytes.constData(), bytes.size())));
        else
            bytes.squeeze();
    }
    m_finished.store(true, std::memory_order_release);
    wakeUserInterface();
}

void FileLoad::watchEscape(std::uint64_t escapePresses)
{
    // Count before flag: a thread that reads the flag as true then reads this count and not the
    // earlier one.
    m_escapePresses.store(escapePresses, std::memory_order_relaxed);
    m_escapeWatched.store(true, std::memory_order_release);
}

bool FileLoad::escapePressed() const
{
    return m_escapable && m_escapeWatched.load(std::memory_order_acquire) &&
           EscapeKeyState::pressedSince(m_escapePresses.load(std::memory_order_relaxed));
}

std::optional<TextStore> FileLoad::takePreview()
{
    const std::lock_guard lock(m_previewMutex);
    // A mere move would leave the optional filled with a moved-from store, and a second call would
    // hand that out.
    return std::exchange(m_preview, std::nullopt);
}

// The lines of the first bytes read, up to their last line feed.
void FileLoad::makePreview()
{
    // There is one try: when the first bytes hold no line feed, the load gives no preview.
    m_previewWanted = false;
    const QByteArray &bytes = m_result.bytes;
    const qsizetype lastLineFeed = bytes.lastIndexOf('\n');
    if (lastLineFeed < 0)
        return;
    QString text;
    SliceBuffer buffer(text);
    m_encoding.decode(std::string_view(bytes.constData(), size_t(lastLineFeed + 1)), buffer);
    TextStore::Builder preview;
    preview.append(text);
    {
        const std::lock_guard lock(m_previewMutex);
        m_preview = preview.take();
    }
    wakeUserInterface();
}

void FileLoad::read(std::stop_token stop)
{
    QByteArray &bytes = m_result.bytes;
    // Room for the whole file as it was at the open, where the reading ends, so that no chunk
    // moves the bytes (the room is only touched as it is filled).
    bytes.reserve(m_reader->sizeHint() > 0 ? m_reader->sizeHint() : chunkBytes);
    LineEndCount lineEnds;
    while (!m_reader->atEnd()) {
        if (bytes.size() + chunkBytes > bytes.capacity())
            bytes.reserve(std::max(bytes.capacity() * 2, bytes.size() + chunkBytes));
        const qsizetype before = bytes.size();
        m_reader->appendTo(bytes, chunkBytes);
        if (stop.stop_requested())
            return;
        const qint64 linesBefore = lineEnds.lines();
        const qint64 beyondBefore = lineEnds.beyondAscii();
        lineEnds.add(bytes.constData() + before, bytes.size() - before);
        if (!m_bound.fits(bytes.size(), lineEnds.lines() + 1, lineEnds.beyondAscii())) {
            bytes.truncate(m_bound.fittingEnd(bytes, before, linesBefore, beyondBefore));
            m_result.cutShort = true;
            m_result.bounded = true;
            return;
        }
        if (escapePressed()) {
            m_result.cutShort = !m_reader->atEnd();
            return;
        }
        if (m_previewWanted && bytes.size() >= previewBytes)
            makePreview();
    }
    m_result.readFailed = m_reader->failed();
    m_result.endedEarly = m_reader->endedEarly();
}

void FileLoad::decode(std::stop_token stop)
{
    const QByteArray &bytes = m_result.bytes;
    const bool wholeOnly = m_encoding.kind() == TextEncoding::Kind::ISO2022JP;
    // UTF-8 and ASCII decode each ASCII byte to itself: a slice of ASCII bytes alone is its own
    // text, with nothing to decode.
    const bool asciiIsItself = m_encoding.kind() == TextEncoding::Kind::UTF8 ||
                               m_encoding.kind() == TextEncoding::Kind::ASCII;
    QString slice;
    qsizetype units = 0;
    qsizetype from = 0;
    do {
        qsizetype to = bytes.size();
        if (!wholeOnly && bytes.size() - from > sliceBytes)
            to = sliceEnd(from, asciiIsItself);
        if (asciiIsItself &&
            ByteCounts::beyondAscii(bytes.constData() + from, std::size_t(to - from)) == 0) {
            m_text.appendAscii(bytes, from, to - from);
            units += to - from;
        } else {
            SliceBuffer buffer(slice);
            m_result.invalidBytes += m_encoding.decode(
                std::string_view(bytes.constData() + from, size_t(to - from)), buffer);
            appendDecoded(slice, from, to);
            units += slice.size();
        }
        m_result.sliceEnds.push_back({units, to});
        from = to;
        if (from < bytes.size() && escapePressed()) {
            // The text's chunks share the bytes, so the shorter bytes are a copy: the chunks
            // view that instead, and the whole bytes go.
            const QByteArray whole = m_result.bytes;
            m_result.bytes.truncate(from);
            m_text.moveViews(whole, m_result.bytes);
            m_result.cutShort = true;
        }
    } while (from < bytes.size() && !stop.stop_requested());
}

// A slice ends after the first line feed past sliceBytes. In UTF-8 and ASCII any ASCII byte ends
// a character as a line feed does, so there a line much longer than a slice is cut after an ASCII
// byte instead: a long line is decoded a slice at a time too, and its ASCII slices are its bytes.
qsizetype FileLoad::sliceEnd(qsizetype from, bool cutAtAscii) const
{
    const QByteArray &bytes = m_result.bytes;
    const char *data = bytes.constData();
    const qsizetype least = from + sliceBytes;
    const qsizetype searched =
        cutAtAscii ? std::min(bytes.size(), least + 3 * sliceBytes) : bytes.size();
    if (const void *lineFeed = std::memchr(data + least, '\n', size_t(searched - least)))
        return static_cast<const char *>(lineFeed) - data + 1;
    if (!cutAtAscii || searched == bytes.size())
        return bytes.size();
    for (qsizetype k = least; k < bytes.size(); ++k) {
        if (uchar(data[k]) < 0x80)
            return k + 1;
    }
    return bytes.size();
}

void FileLoad::appendDecoded(QStringView text, qsizetype from, qsizetype to)
{
    const QByteArray &bytes = m_result.bytes;
    const char *data = bytes.constData();
    if (isItsBytes(text, data + from, to - from)) {
        m_text.appendAscii(bytes, from, to - from);
        return;
    }
    // The lines of the bytes and of the units, side by side: a line of units that is the line of
    // bytes beside it is those bytes, whatever the lines before, so the text made is `text` unit
    // for unit even should the two not pair up.
    qsizetype b = from;
    qsizetype u = 0;
    // The units not yet appended begin at wideFrom; the run of lines that are their bytes, if
    // any, at bytes runFrom and units runUnits.
    qsizetype wideFrom = 0;
    qsizetype runFrom = -1;
    qsizetype runUnits = 0;
    auto endRun = [&] {
        if (runFrom >= 0 && b - runFrom >= asciiRunBytes) {
            m_text.append(text.sliced(wideFrom, runUnits - wideFrom));
            m_text.appendAscii(bytes, runFrom, b - runFrom);
            wideFrom = u;
        }
        runFrom = -1;
    };
    while (b < to && u < text.size()) {
        const void *lineFeed = std::memchr(data + b, '\n', size_t(to - b));
        const qsizetype bytesEnd = lineFeed ? static_cast<const char *>(lineFeed) - data + 1 : to;
        const qsizetype unitLineFeed = text.indexOf(u'\n', u);
        const qsizetype unitsEnd = unitLineFeed < 0 ? text.size() : unitLineFeed + 1;
        if (!isItsBytes(text.sliced(u, unitsEnd - u), data + b, bytesEnd - b)) {
            endRun();
        } else if (runFrom < 0) {
            runFrom = b;
            runUnits = u;
        }
        b = bytesEnd;
        u = unitsEnd;
    }
    endRun();
    m_text.append(text.sliced(wideFrom));
}

} // namespace Tandor
