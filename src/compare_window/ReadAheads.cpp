#include "compare_window/ReadAheads.h"

#include "compare_window/FileLoad.h"
#include "files/FileReader.h"

#include <utility>

namespace Tandor {

namespace {

// What two files read at once are taken to average per line.
constexpr qint64 averageLineBytes = 8;

} // namespace

ReadAheads::ReadAheads(std::function<std::shared_ptr<void>()> hold)
    : m_hold(std::move(hold))
{
}

ReadAheads::~ReadAheads() = default;

void ReadAheads::start(int index, const QString &file, const QString &other, int encodingRow,
                       const TextEncoding &encoding, const LoadBound &bound)
{
    auto reader = std::make_unique<FileReader>(file);
    const FileReader first(other);
    if (!FileLoad::whyNotLoadable(file, *reader, bound).isEmpty() || !first.isOpen())
        return;
    // The two texts must fit together with lines of eight bytes on average; this one may take
    // what the other one leaves at that estimate, and a text of shorter lines meets that bound as
    // it is read, as any load meets its own.
    const qint64 bytes = reader->sizeHint() + first.sizeHint();
    if (!bound.fits(bytes, bytes / averageLineBytes + 2))
        return;
    const LoadBound shared =
        bound.isBounded()
            ? LoadBound(bound.memory() -
                        LoadBound::cost(first.sizeHint(), first.sizeHint() / averageLineBytes + 1))
            : bound;
    Reading &reading = m_readings[static_cast<size_t>(index)];
    reading.file = file;
    reading.encodingRow = encodingRow;
    reading.name = reader->displayName();
    reading.path = reader->resolvedPath();
    reading.stamp = DiskWatch::stampOf(reading.path);
    reading.load = std::make_unique<FileLoad>(std::move(reader), encoding, shared);
    reading.hold = m_hold();
}

ReadAheads::Reading ReadAheads::take(int index)
{
    return std::exchange(m_readings[static_cast<size_t>(index)], Reading());
}

std::optional<TextStore> ReadAheads::takePreview(int index)
{
    Reading &reading = m_readings[static_cast<size_t>(index)];
    if (!reading.load || reading.textBefore)
        return std::nullopt;
    return reading.load->takePreview();
}

void ReadAheads::cover(int index, TextStore text, const QString &title)
{
    Reading &reading = m_readings[static_cast<size_t>(index)];
    reading.textBefore = std::move(text);
    reading.titleBefore = title;
}

} // namespace Tandor
