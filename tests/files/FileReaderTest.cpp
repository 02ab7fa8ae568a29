// FileReader: what opens, what is read, and that nothing but a regular file is ever read.
#include "files/FileReader.h"

#include "FileFixtures.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

using namespace Tandor;

using namespace FileFixtures;

namespace {

QByteArray readAll(FileReader &reader, std::vector<qsizetype> *chunkSizes = nullptr)
{
    QByteArray all;
    while (!reader.atEnd()) {
        const QByteArray chunk = reader.read(1024);
        if (chunkSizes && !chunk.isEmpty())
            chunkSizes->push_back(chunk.size());
        all += chunk;
    }
    return all;
}

class FileReaderTest : public ::testing::Test
{
protected:
    QTemporaryDir temp;
    QDir dir{temp.path()};
};

TEST_F(FileReaderTest, ReadsEveryByteInFullChunks)
{
    for (const qsizetype size : {0, 1, 1023, 1024, 1025, 3 * 1024, 5000}) {
        SCOPED_TRACE(size);
        const QByteArray bytes = patterned(size);
        FileReader reader(writeFile(dir, QStringLiteral("f%1.bin").arg(size), bytes));
        ASSERT_TRUE(reader.isOpen());
        std::vector<qsizetype> chunks;
        EXPECT_EQ(readAll(reader, &chunks), bytes);
        for (size_t i = 0; i + 1 < chunks.size(); ++i)
            EXPECT_EQ(chunks[i], 1024);
        EXPECT_EQ(reader.displayName(), QStringLiteral("f%1.bin").arg(size));
    }
}

TEST_F(FileReaderTest, FollowsAliasesToTheTarget)
{
    const QString target = writeFile(dir, QStringLiteral("target.txt"), "target\n");
    const QString link = makeLink(dir, QStringLiteral("alias"), target);
    const QString chain = makeLink(dir, QStringLiteral("alias of alias.txt"), link);
    for (const QString &path : {link, chain}) {
        FileReader reader(path);
        ASSERT_TRUE(reader.isOpen());
        EXPECT_EQ(readAll(reader), QByteArray("target\n"));
        EXPECT_EQ(reader.displayName(), QStringLiteral("target.txt"));
    }
}

// Nothing but a regular file opens, and the reader says why in the system's words where the
// system gave the reason.
TEST_F(FileReaderTest, OpensNothingButRegularFiles)
{
    ASSERT_TRUE(dir.mkdir(QStringLiteral("folder")));
    const QString noSuchFile = QStringLiteral("No such file or directory");
    struct Entry
    {
        const char *what;
        QString path;
        QString why;
    };
    const std::vector<Entry> entries = {
        {"empty path", QString(), QStringLiteral("not a file name")},
        {"missing", dir.filePath(QStringLiteral("missing.txt")), noSuchFile},
        {"in a missing folder", dir.filePath(QStringLiteral("gone/missing.txt")), noSuchFile},
        {"dangling alias", makeLink(dir, QStringLiteral("dangling"), dir.filePath("gone.txt")),
         noSuchFile},
        {"alias of itself", makeLink(dir, QStringLiteral("self"), dir.filePath("self")),
         QStringLiteral("Too many levels of symbolic links")},
        {"folder", dir.filePath(QStringLiteral("folder")), QStringLiteral("is a folder")},
        {"alias of a folder", makeLink(dir, QStringLiteral("to folder"), dir.filePath("folder")),
         QStringLiteral("is a folder")},
        // Opening a named pipe without a writer would wait for ever.
        {"named pipe", makeFifo(dir, QStringLiteral("fifo")), QStringLiteral("not a regular file")},
        {"socket", makeSocketEntry(dir, QStringLiteral("sock")),
         QStringLiteral("not a regular file")},
        // A device that never ends.
        {"device", QStringLiteral("/dev/zero"), QStringLiteral("not a regular file")},
    };
    for (const Entry &entry : entries) {
        SCOPED_TRACE(entry.what);
        if (qstrcmp(entry.what, "empty path") != 0) {
            ASSERT_FALSE(entry.path.isEmpty()) << "fixture not made";
        }
        FileReader reader(entry.path);
        EXPECT_FALSE(reader.isOpen());
        EXPECT_TRUE(reader.atEnd());
        EXPECT_TRUE(reader.read(1024).isEmpty());
        EXPECT_EQ(reader.whyNotOpen(), entry.why);
    }
    EXPECT_EQ(FileReader(writeFile(dir, QStringLiteral("a.txt"), "a\n")).whyNotOpen(), QString());
}

TEST_F(FileReaderTest, OpensNoFileWithoutReadPermission)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "the superuser reads every file";
    const QString path = writeFile(dir, QStringLiteral("secret.txt"), "secret");
    QFile::setPermissions(path, QFileDevice::WriteOwner);
    const FileReader reader(path);
    EXPECT_FALSE(reader.isOpen());
    EXPECT_EQ(reader.whyNotOpen(), QStringLiteral("Permission denied"));
}

// What is appended after the open is not read: the stream ends at the size the file had.
TEST_F(FileReaderTest, EndsAtTheSizeWhenOpened)
{
    const QString path = writeFile(dir, QStringLiteral("growing.txt"), patterned(3000));
    FileReader reader(path);
    ASSERT_TRUE(reader.isOpen());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write(patterned(5000, 1));
    file.close();
    std::vector<qsizetype> chunks;
    EXPECT_EQ(readAll(reader, &chunks), patterned(3000));
    EXPECT_EQ(chunks, (std::vector<qsizetype>{1024, 1024, 952}));
    EXPECT_FALSE(reader.endedEarly());
}

// A file cut shorter after the open ends at its new end, and the stream says it ended early; one
// that only grew, or was read whole, did not. The attributes of /sys report a size of 4096 that
// their text never has: they end before it, but their size has not changed.
TEST_F(FileReaderTest, TellsAFileThatGotShorterWhileRead)
{
    const QString path = writeFile(dir, QStringLiteral("shrinking.txt"), patterned(5000));
    FileReader reader(path);
    ASSERT_TRUE(reader.isOpen());
    EXPECT_EQ(reader.read(1024), patterned(1024));
    ASSERT_EQ(::truncate(QFile::encodeName(path).constData(), 3000), 0);
    EXPECT_EQ(readAll(reader), patterned(3000).mid(1024));
    EXPECT_TRUE(reader.endedEarly());
    EXPECT_FALSE(reader.failed());

    FileReader whole(writeFile(dir, QStringLiteral("whole.txt"), patterned(3000)));
    readAll(whole);
    EXPECT_FALSE(whole.endedEarly());

    const QString attribute = QStringLiteral("/sys/kernel/mm/transparent_hugepage/enabled");
    FileReader sys(attribute);
    if (!sys.isOpen() || sys.sizeHint() != 4096)
        GTEST_SKIP() << "no attribute of /sys reports the size 4096 here";
    EXPECT_FALSE(readAll(sys).isEmpty());
    EXPECT_FALSE(sys.endedEarly());
}

// Files of /proc report size 0 and have content: the size is never trusted.
TEST_F(FileReaderTest, ReadsFilesThatReportSizeZero)
{
    FileReader reader(QStringLiteral("/proc/self/status"));
    ASSERT_TRUE(reader.isOpen());
    EXPECT_TRUE(readAll(reader).contains("Name:"));
}

// Reading /proc/self/mem at offset 0 fails (nothing is mapped there): the failure ends the stream,
// and the stream tells it from an end of file.
TEST_F(FileReaderTest, ReadErrorEndsTheStream)
{
    FileReader reader(QStringLiteral("/proc/self/mem"));
    ASSERT_TRUE(reader.isOpen());
    EXPECT_TRUE(reader.read(1024).isEmpty());
    EXPECT_TRUE(reader.atEnd());
    EXPECT_TRUE(reader.failed());

    FileReader whole(writeFile(dir, QStringLiteral("whole.txt"), patterned(3000)));
    readAll(whole);
    EXPECT_FALSE(whole.failed());
}

} // namespace
