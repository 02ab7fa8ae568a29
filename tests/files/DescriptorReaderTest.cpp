// Reading a pipe to its end, or as far as the memory bound lets its text go.

#include "files/DescriptorReader.h"
#include "files/LoadBound.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include <atomic>
#include <csignal>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

using Tandor::DescriptorReader;
using Tandor::LineEndCount;
using Tandor::LoadBound;

namespace {

struct Reading
{
    bool finished = false;
    QByteArray bytes;
    bool cutShort = false;
};

// Reads the pipe's reading end with the reader until it finishes (or 60 s pass).
Reading readPipe(int readEnd, qsizetype limit, LoadBound bound)
{
    static int argc = 1;
    static char name[] = "files_tests";
    static char *argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
    Reading reading;
    DescriptorReader reader(readEnd, limit, nullptr, bound);
    QObject::connect(&reader, &DescriptorReader::finished,
                     [&](const QByteArray &bytes, bool cutShort) {
                         reading = {true, bytes, cutShort};
                         QCoreApplication::exit(0);
                     });
    QTimer::singleShot(60000, [] { QCoreApplication::exit(1); });
    QCoreApplication::exec();
    return reading;
}

} // namespace

// "tandor <(yes) f": a pipe that never ends stops at the bound, after the last whole line.
TEST(DescriptorReader, AnEndlessPipeOfShortLinesStopsAtTheBound)
{
    std::signal(SIGPIPE, SIG_IGN);
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::atomic<bool> stop = false;
    std::thread writer([&] {
        const QByteArray block = QByteArray("y\n").repeated(8192);
        while (!stop && ::write(ends[1], block.constData(), size_t(block.size())) > 0) {
        }
        ::close(ends[1]);
    });
    const qint64 memory = LoadBound::cost(200000, 100000);
    const Reading reading = readPipe(ends[0], qsizetype(64) << 20, LoadBound(memory));
    stop = true;
    writer.join();
    ASSERT_TRUE(reading.finished);
    EXPECT_TRUE(reading.cutShort);
    EXPECT_TRUE(reading.bytes.endsWith('\n'));
    EXPECT_TRUE(LoadBound(memory).fits(reading.bytes.size(), reading.bytes.count('\n') + 1));
    EXPECT_GT(reading.bytes.size(), 150000);
}

// A pipe that ends within the bound is read whole.
TEST(DescriptorReader, APipeWithinTheBoundIsReadWhole)
{
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const QByteArray text = QByteArray("line\n").repeated(1000);
    ASSERT_EQ(::write(ends[1], text.constData(), size_t(text.size())), text.size());
    ::close(ends[1]);
    const Reading reading = readPipe(ends[0], qsizetype(64) << 20, LoadBound(1 << 20));
    ASSERT_TRUE(reading.finished);
    EXPECT_FALSE(reading.cutShort);
    EXPECT_EQ(reading.bytes, text);
}

// Line ends as the pane counts them, over bytes that come in parts: a CR LF split between two
// parts is one end.
// Parts with no CR are counted many bytes at a time; the count is the same.
TEST(LineEndCount, CountsEachKindOfLineEndOnce)
{
    struct Case
    {
        std::vector<QByteArray> parts;
        qint64 lines;
        qint64 beyondAscii;
    };
    const Case cases[] = {
        {{"a\nb\r", "\nc\rd\r", "\r\n", "e"}, 5, 0},
        {{"a\xC3\xA9\n", "b\r", "\n\xE2", "\n\n", "c"}, 4, 3},
        {{"no line end", "", "\xFF"}, 0, 1},
        {{"\r", "\n", "\n", "x\r\n"}, 3, 0},
    };
    for (const Case &c : cases) {
        LineEndCount count;
        for (const QByteArray &part : c.parts)
            count.add(part.constData(), part.size());
        EXPECT_EQ(count.lines(), c.lines) << c.parts.front().constData();
        EXPECT_EQ(count.beyondAscii(), c.beyondAscii) << c.parts.front().constData();
    }
    // Long parts, where the words are counted, against a byte-by-byte count; bytes next to LF and
    // 0x80 in value, so that a borrow between bytes would show.
    std::mt19937 rng(5);
    const char alphabet[] = {'a', '\n', '\x0B', '\x09', '\x8A', '\x80', '\x7F', '\0', '\r'};
    for (int round = 0; round < 200; ++round) {
        QByteArray text;
        const int length = int(rng() % 300);
        for (int k = 0; k < length; ++k)
            text += alphabet[rng() % (round % 2 ? 9 : 8)];
        qint64 ends = 0;
        qint64 beyond = 0;
        for (qsizetype k = 0; k < text.size(); ++k) {
            beyond += uchar(text[k]) >= 0x80;
            ends += text[k] == '\r' || (text[k] == '\n' && (k == 0 || text[k - 1] != '\r'));
        }
        LineEndCount count;
        for (qsizetype from = 0; from < text.size();) {
            const qsizetype part = std::min<qsizetype>(text.size() - from, rng() % 64);
            count.add(text.constData() + from, part);
            from += part;
        }
        EXPECT_EQ(count.lines(), ends) << round;
        EXPECT_EQ(count.beyondAscii(), beyond) << round;
    }
}
