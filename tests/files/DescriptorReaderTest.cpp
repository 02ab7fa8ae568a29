// Reading a pipe to its end, or as far as the memory bound lets its text go.

#include "files/DescriptorReader.h"
#include "files/LoadBound.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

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
TEST(LineEndCount, CountsEachKindOfLineEndOnce)
{
    LineEndCount count;
    const QByteArray parts[] = {"a\nb\r", "\nc\rd\r", "\r\n", "e"};
    for (const QByteArray &part : parts)
        count.add(part.constData(), part.size());
    EXPECT_EQ(count.lines(), 5);
}
