#include "compare_window/ReadAheads.h"

#include "compare_window/FileLoad.h"
#include "files/FileReader.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace Tandor {

namespace {

// The start of a file whose line ends give the estimate of its lines.
constexpr qsizetype sampleBytes = 1024 * 1024;

// What the text of the file `reader` reads (from its start) is expected to cost, its lines and
// bytes beyond ASCII taken in the proportion of its first megabyte; the cost itself for a file no
// bigger than that.
qint64 estimatedCost(FileReader &reader)
{
    const qint64 size = reader.sizeHint();
    const QByteArray sample = reader.read(sampleBytes);
    LineEndCount counted;
    counted.add(sample.constData(), sample.size());
    if (reader.atEnd() || sample.isEmpty())
        return LoadBound::cost(sample.size(), counted.lines() + 1, counted.beyondAscii());
    const double scale = double(std::max<qint64>(size, sample.size())) / double(sample.size());
    return LoadBound::cost(std::max<qint64>(size, sample.size()),
                           qint64(std::ceil(double(counted.lines()) * scale)) + 1,
                           qint64(std::ceil(double(counted.beyondAscii()) * scale)));
}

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
    if (!FileLoad::whyNotLoadable(file, *reader, bound).isEmpty())
        return;
    FileReader first(other);
    FileReader sample(file);
    if (!first.isOpen() || !sample.isOpen())
        return;
    // The two texts must fit together as their first megabytes predict; this one may take what
    // the other one leaves at that estimate. Should this text's lines be shorter than its start
    // predicts, its reading stops at that share, and its load at its turn reads it again with the
    // whole bound (PaneSources::loadFile), as it would have been read without this reading.
    const qint64 firstCost = bound.isBounded() ? estimatedCost(first) : 0;
    if (bound.isBounded() && firstCost + estimatedCost(sample) > bound.memory())
        return;
    const LoadBound shared = bound.isBounded() ? LoadBound(bound.memory() - firstCost) : bound;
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
