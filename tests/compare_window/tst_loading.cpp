// Loading a file into a pane: the bytes kept exactly, the title, what cannot be loaded, the Escape
// key, and loads that overlap or meet a quit.
#include "app/App.h"
#include "compare_window/DiffWin.h"
#include "compare_window/FileLoad.h"
#include "compare_window/PairComparison.h"
#include "compare_window/PaneSources.h"
#include "compare_window/TextPane.h"
#include "encoding/TextEncoding.h"
#include "files/EscapeKeyState.h"
#include "files/FileReader.h"
#include "files/LoadBound.h"
#include "files/SizeText.h"
#include "text_view/LoneSurrogates.h"
#include "widgets/BevelMenuButton.h"

#include "FileFixtures.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMap>
#include <QPointer>
#include <QRegularExpression>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <optional>
#include <thread>
#include <vector>

#include <unistd.h>

using namespace Tandor;

using namespace FileFixtures;

namespace {

const QString loadingMessage = QStringLiteral("読込み中（Escキーで中断可）");

// Lines "line N" with a few characters of two, three and four bytes: about 20 bytes a line.
QByteArray numberedLines(int count)
{
    QByteArray bytes;
    for (int n = 0; n < count; ++n)
        bytes += "line " + QByteArray::number(n) +
                 (n % 7 == 0 ? " \xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80\n" : "\n");
    return bytes;
}

} // namespace

class LoadingTest : public QObject
{
    Q_OBJECT

private:
    void load(int index, const QString &path) { win->sources().loadFile(path, index); }
    void pressEscape() { QTest::keyPress(win->pane(0), Qt::Key_Escape); }
    void releaseEscape()
    {
        if (win)
            QTest::keyRelease(win->pane(0), Qt::Key_Escape);
    }

    // Units of the store's chunks that view `kept` where they lie.
    static qsizetype unitsViewedIn(const TextStore &store, const QByteArray &kept)
    {
        qsizetype viewed = 0;
        for (qsizetype c = 0; c < store.chunkCount(); ++c) {
            const char *units = store.chunk(c).narrowUnits();
            if (units && units >= kept.constData() && units < kept.constData() + kept.size())
                viewed += store.chunk(c).size();
        }
        return viewed;
    }

    QTemporaryDir temp;
    QDir dir{temp.path()};
    QPointer<DiffWin> win;

private Q_SLOTS:
    void initTestCase()
    {
        // As the application does at its start, so that a press before the first load counts.
        EscapeKeyState::install();
    }
    void init()
    {
        win = new DiffWin(*App::instance());
        win->show();
        QVERIFY(QTest::qWaitForWindowExposed(win));
    }
    void cleanup()
    {
        releaseEscape();
        delete win.data();
    }

    void keepsTheBytesExactly_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        // What the title says after the name: bytes with a NUL at the start are binary.
        QTest::addColumn<QString>("note");
        QTest::newRow("empty") << QByteArray() << "";
        QTest::newRow("under one chunk") << QByteArray("one line\n") << "";
        QTest::newRow("exactly one chunk") << patterned(1024) << " (binary)";
        QTest::newRow("several chunks") << patterned(5 * 1024 + 17) << " (binary)";
        QTest::newRow("CR endings") << QByteArray("a\rb\rc\r") << "";
        QTest::newRow("LF endings") << QByteArray("a\nb\nc\n") << "";
        QTest::newRow("CR LF endings") << QByteArray("a\r\nb\r\nc\r\n") << "";
        QTest::newRow("mixed endings, no final one") << QByteArray("a\r\nb\rc\nd") << "";
        QTest::newRow("NUL and invalid UTF-8") << QByteArray("x\0\xff\xfe\xc3", 5) << " (binary)";
        QTest::newRow("invalid UTF-8")
            << QByteArray("x\xff\xfe\xc3", 4) << " (3 bytes not valid in UTF-8)";
    }
    void keepsTheBytesExactly()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, note);
        const QString textA = win->pane(0)->text();
        const QByteArray keptA = win->sources().fileBytes(0);
        load(1, writeFile(dir, QStringLiteral("file B.txt"), bytes));

        QCOMPARE(win->sources().fileBytes(1), bytes);
        QCOMPARE(win->title(1)->text(), QStringLiteral("file B.txt") + note);
        QCOMPARE(win->title(1)->toolTip(), dir.filePath(QStringLiteral("file B.txt")));
        QCOMPARE(win->pane(0)->text(), textA);
        QCOMPARE(win->sources().fileBytes(0), keptA);
    }

    void showsTheTextInThePane()
    {
        load(0, writeFile(dir, QStringLiteral("a.txt"), "first\nsecond\n"));
        QCOMPARE(win->pane(0)->text(), QStringLiteral("first\nsecond\n"));
    }

    void loadsWhatAnAliasPointsTo()
    {
        const QString target = writeFile(dir, QStringLiteral("real name.txt"), "real\n");
        load(0, makeLink(dir, QStringLiteral("alias.txt"), target));
        QCOMPARE(win->sources().fileBytes(0), QByteArray("real\n"));
        QCOMPARE(win->title(0)->text(), QStringLiteral("real name.txt"));
    }

    // What a drop, an open dialog or a desktop's open request cannot load leaves its pane empty,
    // so that nothing else is compared in its place; the title says why, in the system's words
    // where the system gave the reason, until the pane's next load (a launch reads devices and
    // pipes itself). The other pane's title loses the folders it took to tell the names apart.
    void whatCannotBeReadEmptiesThePaneAndSaysWhy_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("why");
        QDir(dir).mkdir(QStringLiteral("folder"));
        const QString noSuchFile = QStringLiteral("No such file or directory");
        QTest::newRow("missing") << dir.filePath(QStringLiteral("missing.txt")) << noSuchFile;
        QTest::newRow("dangling alias")
            << makeLink(dir, QStringLiteral("dangling"), dir.filePath(QStringLiteral("gone")))
            << noSuchFile;
        QTest::newRow("folder") << dir.filePath(QStringLiteral("folder"))
                                << QStringLiteral("is a folder");
        QTest::newRow("named pipe")
            << makeFifo(dir, QStringLiteral("fifo")) << QStringLiteral("not a regular file");
        QTest::newRow("device") << QStringLiteral("/dev/zero")
                                << QStringLiteral("not a regular file");
    }
    void whatCannotBeReadEmptiesThePaneAndSaysWhy()
    {
        QFETCH(QString, path);
        QFETCH(QString, why);
        QDir(dir).mkdir(QStringLiteral("x"));
        QDir(dir).mkdir(QStringLiteral("y"));
        load(0, writeFile(dir, QStringLiteral("x/same.txt"), "one\ntwo\n"));
        // Bytes that UTF-8 cannot decode and Shift_JIS can: the title offers Shift_JIS.
        load(1, writeFile(dir, QStringLiteral("y/same.txt"), "\x93\xfa\n"));
        QCOMPARE(win->title(0)->text(), QStringLiteral("x/same.txt"));
        QTRY_VERIFY(!win->comparison().isResultOutOfDate());
        auto *offer = win->title(1)->findChild<QAction *>(QStringLiteral("encodingOffer1"));
        QTRY_VERIFY(offer->isVisible());

        const QString problem = win->sources().loadFile(path, 1);
        QCOMPARE(problem, QStringLiteral("%1: %2").arg(path, why));
        QCOMPARE(win->title(1)->text(), problem);
        QCOMPARE(win->pane(1)->text(), QString());
        QCOMPARE(win->sources().fileBytes(1), QByteArray());
        QCOMPARE(win->title(0)->text(), QStringLiteral("same.txt"));
        // The offer went with the bytes it was for.
        QVERIFY(!offer->isVisible());
        QVERIFY(win->sources().cleanEncodings(1).empty());
        // Compared as the empty text; nothing of the old one is watched or read again.
        QTRY_VERIFY(!win->comparison().isResultOutOfDate());
        QCOMPARE(win->differences(),
                 (std::vector<KestDiff::Difference>{KestDiff::Difference{0, 1, 0, -1}}));
        win->reloadFile(1);
        QCOMPARE(win->pane(1)->text(), QString());
        QCOMPARE(win->sources().diskState(1), DiskWatch::State::Unchanged);
    }

    // An empty path is no file: nothing changes.
    void anEmptyPathChangesNothing()
    {
        const QString text = win->pane(1)->text();
        const QString title = win->title(1)->text();
        QCOMPARE(win->sources().loadFile(QString(), 1), QString());
        QCOMPARE(win->pane(1)->text(), text);
        QCOMPARE(win->title(1)->text(), title);
    }

    // A file cut shorter while it loads is a load cut short: the title says how much is shown,
    // and the answer that goes to the launch says why.
    void aFileTruncatedWhileItLoadsIsCutShort()
    {
        QByteArray bytes;
        for (int n = 0; bytes.size() < 48 * 1024 * 1024; ++n)
            bytes += "line " + QByteArray::number(n) + '\n';
        const QString path = writeFile(dir, QStringLiteral("shrinking.txt"), bytes);
        const QByteArray encoded = QFile::encodeName(path);
        QTimer::singleShot(0, win,
                           [&encoded] { QCOMPARE(::truncate(encoded.constData(), 4096), 0); });
        const QString problem = win->sources().loadFile(path, 0);
        const QByteArray kept = win->sources().fileBytes(0);
        if (kept.size() == bytes.size())
            QSKIP("the reading was over before the file was cut");
        QVERIFY(kept.size() >= 4096);
        QCOMPARE(kept, bytes.left(kept.size()));
        const QString shown = sizeText(kept.size());
        QCOMPARE(problem, QStringLiteral("%1: only the first %2 shown (the file got shorter while "
                                         "it was read)")
                              .arg(path, shown));
        QVERIFY2(
            win->title(0)->text().startsWith(QStringLiteral("shrinking.txt (first %1)").arg(shown)),
            qPrintable(win->title(0)->text()));
    }

    // A read that fails keeps what came before it; the title and the answer say so.
    void aFailedReadSaysSo()
    {
        const QString problem = win->sources().loadFile(QStringLiteral("/proc/self/mem"), 0);
        QCOMPARE(problem, QStringLiteral("/proc/self/mem: reading failed after 0 KB"));
        QCOMPARE(win->title(0)->text(), QStringLiteral("mem (reading failed after 0 KB)"));
        QCOMPARE(win->sources().fileBytes(0), QByteArray());
    }

    // Two files of the same name: each title adds the folders that tell them apart; the
    // tooltips give the full paths.
    void equalNamesGetTheirFolders()
    {
        QVERIFY(dir.mkpath(QStringLiteral("3.12")) && dir.mkpath(QStringLiteral("3.13")));
        const QString a = writeFile(dir, QStringLiteral("3.12/argparse.py"), "a\n");
        const QString b = writeFile(dir, QStringLiteral("3.13/argparse.py"), "b\n");
        load(0, a);
        QCOMPARE(win->title(0)->text(), QStringLiteral("argparse.py"));
        load(1, b);
        QCOMPARE(win->title(0)->text(), QStringLiteral("3.12/argparse.py"));
        QCOMPARE(win->title(1)->text(), QStringLiteral("3.13/argparse.py"));
        QCOMPARE(win->title(0)->toolTip(), a);
        QCOMPARE(win->title(1)->toolTip(), b);
        load(1, writeFile(dir, QStringLiteral("other.py"), "c\n"));
        QCOMPARE(win->title(0)->text(), QStringLiteral("argparse.py"));
        QCOMPARE(win->title(1)->text(), QStringLiteral("other.py"));
    }

    void anUnreadableFileEmptiesThePane()
    {
        if (::geteuid() == 0)
            QSKIP("the superuser reads every file");
        const QString path = writeFile(dir, QStringLiteral("secret.txt"), "secret");
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        QCOMPARE(win->sources().loadFile(path, 0), path + QStringLiteral(": Permission denied"));
        QCOMPARE(win->sources().fileBytes(0), QByteArray());
        QCOMPARE(win->pane(0)->text(), QString());
    }

    void showsTheLoadingMessageWhileReading()
    {
        QString seen;
        QTimer::singleShot(0, this, [&] { seen = win->title(0)->text(); });
        load(0, writeFile(dir, QStringLiteral("long.txt"), patterned(64 * 1024)));
        QCOMPARE(seen, loadingMessage);
        QCOMPARE(win->title(0)->text(), QStringLiteral("long.txt (binary)"));
    }

    // Escape during a load keeps the start of the file: whole chunks when it stops the reading,
    // whole lines when it stops the pane's fill; the pane shows exactly the kept bytes, and the
    // title says that the text is the first part only. A press and its release delivered together,
    // before the load looked, stop it as a held key does.
    void escapeDuringTheLoadKeepsTheStart_data()
    {
        QTest::addColumn<bool>("releasedAtOnce");
        QTest::addColumn<bool>("ascii");
        QTest::newRow("held") << false << false;
        QTest::newRow("press and release in one batch") << true << false;
        QTest::newRow("held, ASCII") << false << true;
    }
    void escapeDuringTheLoadKeepsTheStart()
    {
        QFETCH(bool, releasedAtOnce);
        QFETCH(bool, ascii);
        const QByteArray bytes =
            ascii ? QByteArray("an ASCII line\n").repeated(400000) : numberedLines(400000);
        QTimer::singleShot(0, this, [&] {
            pressEscape();
            if (releasedAtOnce)
                releaseEscape();
        });
        load(1, writeFile(dir, QStringLiteral("long.txt"), bytes));
        const QByteArray kept = win->sources().fileBytes(1);
        QVERIFY(kept.size() >= 1024);
        QVERIFY2(kept.size() < bytes.size(), "Escape did not stop the load");
        QCOMPARE(kept, bytes.left(kept.size()));
        QVERIFY(kept.size() % 1024 == 0 || kept.endsWith('\n'));
        QCOMPARE(win->pane(1)->text(), QString::fromUtf8(kept));
        // An ASCII text is the kept bytes themselves, wherever Escape stopped the load.
        const TextStore &store = win->pane(1)->store();
        const QByteArray &shared = win->sources().fileBytes(1);
        for (qsizetype c = 0; ascii && c < store.chunkCount(); ++c) {
            const char *units = store.chunk(c).narrowUnits();
            QVERIFY(units && units >= shared.constData() &&
                    units + store.chunk(c).size() <= shared.constData() + shared.size());
        }
        const QRegularExpression cutShortTitle(
            QStringLiteral("^long\\.txt \\(first \\d+ [KM]B\\)$"));
        QVERIFY2(cutShortTitle.match(win->title(1)->text()).hasMatch(),
                 qPrintable(win->title(1)->text()));
    }

    // A file appended to while it loads is read up to the size it had when it was opened.
    void aGrowingFileStopsAtItsSizeWhenOpened()
    {
        const QString path = writeFile(dir, QStringLiteral("growing.txt"), patterned(1 << 20));
        std::atomic<bool> stop = false;
        std::thread writer([&] {
            QFile file(path);
            if (!file.open(QIODevice::Append))
                return;
            const QByteArray block = patterned(64 * 1024, 1);
            for (int written = 0; !stop && written < 512; ++written) {
                file.write(block);
                file.flush();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        });
        load(0, path);
        stop = true;
        writer.join();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        const QByteArray kept = win->sources().fileBytes(0);
        QVERIFY(kept.size() >= 1 << 20);
        QVERIFY2(kept.size() < whole.size(), "the load went on past the size at the open");
        QCOMPARE(kept, whole.left(kept.size()));
        QCOMPARE(win->title(0)->text(), QStringLiteral("growing.txt (binary)"));
    }

    // The memory bound counts a text's lines as well as its bytes: a text of short lines stops
    // after the last line that fits, says so in its title and tells the one who asked; a text of
    // long ASCII lines of the same size fits. The bound is made small: what the text of long lines
    // costs.
    void theBoundCountsLines_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("whole");
        QTest::newRow("short lines") << QByteArray("y\n") << false;
        QTest::newRow("80-character lines") << QByteArray(79, 'x') + '\n' << true;
        // Bytes beyond ASCII cost more than ASCII ones: the same lines in other characters stop.
        QTest::newRow("80-byte lines beyond ASCII") << QByteArray("\xc3\xa9").repeated(39) + "x\n"
                                                    << false;
    }
    void theBoundCountsLines()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, whole);
        const int size = 400000;
        const QByteArray bytes = line.repeated(size / line.size());
        const QString path = writeFile(dir, QStringLiteral("lines.txt"), bytes);
        const qint64 memory = LoadBound::cost(size, size / 80 + 1);
        QVERIFY(LoadBound(memory).fits(bytes.size(), 1));
        win->sources().setLoadMemory(memory);
        const QString told = win->sources().loadFile(path, 0);
        const QByteArray kept = win->sources().fileBytes(0);
        if (whole) {
            QCOMPARE(kept, bytes);
            QCOMPARE(win->title(0)->text(), QStringLiteral("lines.txt"));
            QVERIFY2(told.isEmpty(), qPrintable(told));
            return;
        }
        QVERIFY2(kept.size() < bytes.size(), "the bound did not stop the load");
        QCOMPARE(kept, bytes.left(kept.size()));
        QVERIFY(kept.endsWith('\n'));
        QVERIFY(LoadBound(memory).fits(kept.size(), kept.count('\n') + 1));
        QVERIFY(kept.size() > 30000);
        QCOMPARE(win->pane(0)->lineCount(), int(kept.count('\n')) + 1);
        const QString shown = QStringLiteral("first %1 KB").arg(kept.size() / 1024);
        QCOMPARE(win->title(0)->text(), QStringLiteral("lines.txt (%1)").arg(shown));
        QCOMPARE(told, QStringLiteral("lines.txt: only the %1 shown").arg(shown));
    }

    // A file of short lines that grows while it loads ("yes > file") stops at the bound, and never
    // goes past the size it had when it was opened. A megabyte of lines is appended on the load's
    // first turn of the event loop, while its thread reads.
    void aGrowingFileOfShortLinesStopsAtTheBound()
    {
        const QByteArray start = QByteArray("y\n").repeated(100000);
        const QString path = writeFile(dir, QStringLiteral("growing.txt"), start);
        QTimer::singleShot(0, this, [&] {
            QFile file(path);
            if (file.open(QIODevice::Append))
                file.write(QByteArray("y\n").repeated(512 * 1024));
        });
        const qint64 memory = LoadBound::cost(200000, 25000);
        win->sources().setLoadMemory(memory);
        const QString told = win->sources().loadFile(path, 0);
        QCOMPARE(QFileInfo(path).size(), start.size() + 1024 * 1024);
        const QByteArray kept = win->sources().fileBytes(0);
        QVERIFY2(kept.size() > 10000 && kept.size() < start.size(),
                 qPrintable(win->title(0)->text()));
        QVERIFY(LoadBound(memory).fits(kept.size(), kept.count('\n') + 1));
        QVERIFY2(win->title(0)->text().startsWith(QStringLiteral("growing.txt (first ")),
                 qPrintable(win->title(0)->text()));
        QVERIFY2(told.startsWith(QStringLiteral("growing.txt: only the first ")), qPrintable(told));
    }

    // A file too big for the memory available is refused before any reading, with a message in
    // the title area; the pane is left empty.
    void aFileTooBigForMemoryIsRefused()
    {
        const QString path = dir.filePath(QStringLiteral("huge.txt"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (!file.resize(qint64(1) << 40))
            QSKIP("the file system holds no sparse file of 1 TB");
        file.close();
        load(0, path);
        QCOMPARE(win->pane(0)->text(), QString());
        QCOMPARE(win->sources().fileBytes(0), QByteArray());
        QVERIFY2(win->title(0)->text().startsWith(QStringLiteral("huge.txt is too big to load")),
                 qPrintable(win->title(0)->text()));
    }

    // A refusal over an earlier one shows the later one; the next file loaded takes the title
    // back, with its own name.
    void aRefusalOverARefusalShowsTheLaterOne()
    {
        QStringList paths;
        for (const QString &name : {QStringLiteral("huge1.txt"), QStringLiteral("huge2.txt")}) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            if (!file.resize(qint64(1) << 40))
                QSKIP("the file system holds no sparse file of 1 TB");
            paths.append(file.fileName());
        }
        load(0, paths[0]);
        load(0, paths[1]);
        QVERIFY(win->title(0)->text().startsWith(QStringLiteral("huge2.txt is too big")));
        load(0, writeFile(dir, QStringLiteral("small.txt"), "small\n"));
        QCOMPARE(win->title(0)->text(), QStringLiteral("small.txt"));
    }

    // A text long enough to be decoded in many slices is the decoding of the whole file: no
    // character cut at a slice's end, no CR LF taken for two line ends, long lines whole.
    void aLongTextIsTheDecodingOfTheWhole_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("unit");
        const QByteArray mixed("ab\\c\r\n\xe6\x97\xa5\xff\n\x82\x1b$B\x46\x7c\x1b(B\rx\x01y\xc3\n");
        QTest::newRow("UTF-8") << 0 << mixed;
        QTest::newRow("ShiftJIS") << 1 << mixed;
        QTest::newRow("ISO 2022-JP") << 5 << mixed;
        QTest::newRow("CR endings only") << 0 << QByteArray("line\xe6\x97\xa5\r");
        QTest::newRow("one line") << 0 << QByteArray("ab\x01\xe6\x97\xa5");
        // Cut after ASCII bytes: halves of characters before them, a CR before the LF after them.
        QTest::newRow("one line, bad bytes")
            << 0 << QByteArray("ab\xc3 \xe6\x97 \xff\xf0\x9f\x98\x80 c\xe6\x97\xa5\x80\r");
        QTest::newRow("one line in ASCII") << 7 << QByteArray("ab\x01\xe6\x97\xa5 \x7f\r");
        QTest::newRow("long lines")
            << 0 << QByteArray(70000, 'x') + QByteArray("\x01\r\nshort\r\n");
    }
    void aLongTextIsTheDecodingOfTheWhole()
    {
        QFETCH(int, row);
        QFETCH(QByteArray, unit);
        auto *button = win->findChild<BevelMenuButton *>(QStringLiteral("encodingButton0"));
        button->setMenuValue(row);
        Q_EMIT button->action();
        const QByteArray bytes = unit.repeated(300 * 1024 / unit.size());
        load(0, writeFile(dir, QStringLiteral("long.txt"), bytes));
        const auto kinds = {TextEncoding::Kind::UTF8,        TextEncoding::Kind::ShiftJIS,
                            TextEncoding::Kind::MacJapanese, TextEncoding::Kind::EUCJP,
                            TextEncoding::Kind::JISX0212,    TextEncoding::Kind::ISO2022JP,
                            TextEncoding::Kind::CP932,       TextEncoding::Kind::ASCII};
        const QString whole = QString::fromStdU16String(
            TextEncoding::predefined(kinds.begin()[row])
                .decode(std::string_view(bytes.constData(), size_t(bytes.size()))));
        QCOMPARE(win->pane(0)->text(), whole);
        QCOMPARE(win->pane(0)->lineCount(), TextPane::lineCountOf(whole));
        QCOMPARE(win->sources().fileBytes(0), bytes);
        // All of it copied: the characters themselves, a byte that is none as U+FFFD.
        win->pane(0)->selectAll();
        win->pane(0)->copy();
        QCOMPARE(QGuiApplication::clipboard()->text(), withLoneSurrogatesReplaced(whole));
    }

    // The ASCII parts of a text are the kept bytes themselves, viewed by the pane's store: only
    // the lines beyond ASCII (and those with a byte that decodes to another character) have units
    // of their own, even where they come every few kilobytes, and the text is the decoding of the
    // whole.
    void anAsciiTextSharesTheKeptBytes_data()
    {
        QTest::addColumn<int>("row");
        QTest::newRow("UTF-8") << 0;
        QTest::newRow("ShiftJIS") << 1;
    }
    void anAsciiTextSharesTheKeptBytes()
    {
        QFETCH(int, row);
        auto *button = win->findChild<BevelMenuButton *>(QStringLiteral("encodingButton0"));
        button->setMenuValue(row);
        Q_EMIT button->action();
        const QByteArray line("an ASCII line of text\n");
        const QByteArray ascii = line.repeated(10000);
        const QByteArray mixed =
            (QByteArray("\xe6\x97\xa5 \\ ~\r\n") + line.repeated(200)).repeated(20);
        const QByteArray bytes = ascii + mixed + ascii;
        load(0, writeFile(dir, QStringLiteral("ascii.txt"), bytes));
        const auto kinds = {TextEncoding::Kind::UTF8, TextEncoding::Kind::ShiftJIS};
        QCOMPARE(win->pane(0)->text(),
                 QString::fromStdU16String(
                     TextEncoding::predefined(kinds.begin()[row])
                         .decode(std::string_view(bytes.constData(), size_t(bytes.size())))));
        const QByteArray &kept = win->sources().fileBytes(0);
        QCOMPARE(kept, bytes);
        const qsizetype viewed = unitsViewedIn(win->pane(0)->store(), kept);
        // Short runs at the slices' ends are left with their neighbours' units.
        QVERIFY(viewed >= bytes.size() * 99 / 100);
        QVERIFY(viewed < bytes.size());
    }

    // A line far longer than a slice, in UTF-8, is decoded a slice at a time as well: its ASCII
    // slices are the kept bytes themselves.
    void aLongLineIsViewedInSlices()
    {
        const QByteArray words = QByteArray("x = 1; ").repeated(100000);
        const QByteArray bytes = words + "\xc3\xa9" + words;
        load(0, writeFile(dir, QStringLiteral("line.txt"), bytes));
        QCOMPARE(win->pane(0)->text(), QString::fromUtf8(bytes));
        QCOMPARE(win->pane(0)->lineCount(), 1);
        const QByteArray &kept = win->sources().fileBytes(0);
        const qsizetype viewed = unitsViewedIn(win->pane(0)->store(), kept);
        QVERIFY(viewed >= bytes.size() * 9 / 10);
    }

    // The load decodes its text a slice at a time into the pane's store: the same text, and the
    // same lines, as the whole text decoded at once; the chunks part no CR LF.
    void aLoadDecodesAsTheWholeText_data() { aLongTextIsTheDecodingOfTheWhole_data(); }
    void aLoadDecodesAsTheWholeText()
    {
        QFETCH(int, row);
        QFETCH(QByteArray, unit);
        const QByteArray bytes = unit.repeated(300 * 1024 / unit.size());
        const auto kinds = {TextEncoding::Kind::UTF8,        TextEncoding::Kind::ShiftJIS,
                            TextEncoding::Kind::MacJapanese, TextEncoding::Kind::EUCJP,
                            TextEncoding::Kind::JISX0212,    TextEncoding::Kind::ISO2022JP,
                            TextEncoding::Kind::CP932,       TextEncoding::Kind::ASCII};
        const TextEncoding encoding = TextEncoding::predefined(kinds.begin()[row]);
        FileLoad load(bytes, encoding);
        QTRY_VERIFY(load.isFinished());
        const TextStore &text = load.result().text;
        const QString whole = QString::fromStdU16String(
            encoding.decode(std::string_view(bytes.constData(), size_t(bytes.size()))));
        QCOMPARE(text.toString(), whole);
        QCOMPARE(text.lineCount(), TextPane::lineCountOf(whole));
        QCOMPARE(load.result().sliceEnds.back().units, whole.size());
    }

    // Another encoding chosen for a text of megabytes: the kept bytes are decoded on a thread of
    // their own, the event loop running meanwhile. A choice made while that goes on wins over it,
    // whichever of the two would finish last.
    void anotherEncodingForABigTextLeavesTheWindowAnswering()
    {
        // UTF-8 "日" and Shift_JIS "あ" on each line.
        const QByteArray unit("ab\xe6\x97\xa5 \x82\xa0\r\n");
        const QByteArray bytes = unit.repeated(3 * 1024 * 1024 / unit.size());
        load(0, writeFile(dir, QStringLiteral("big.txt"), bytes));
        const auto decoded = [&](TextEncoding::Kind kind) {
            return QString::fromStdU16String(TextEncoding::predefined(kind).decode(
                std::string_view(bytes.constData(), size_t(bytes.size()))));
        };
        auto *button = win->findChild<BevelMenuButton *>(QStringLiteral("encodingButton0"));
        int turns = 0;
        QTimer ticker;
        ticker.setInterval(0);
        connect(&ticker, &QTimer::timeout, [&] { ++turns; });
        ticker.start();
        button->setMenuValue(1);
        Q_EMIT button->action();
        QVERIFY(turns > 0);
        QCOMPARE(win->pane(0)->text(), decoded(TextEncoding::Kind::ShiftJIS));

        // EUC-JP chosen, then UTF-8 while the EUC-JP text is still being decoded.
        bool again = false;
        QTimer::singleShot(0, win, [&] {
            again = true;
            button->setMenuValue(0);
            Q_EMIT button->action();
        });
        // Decoded once: QTRY_COMPARE evaluates its arguments at every try.
        const QString utf8 = decoded(TextEncoding::Kind::UTF8);
        button->setMenuValue(3);
        Q_EMIT button->action();
        QTRY_VERIFY(again);
        QTRY_COMPARE(win->pane(0)->text(), utf8);
        QCoreApplication::processEvents();
        QCOMPARE(win->pane(0)->text(), utf8);
        QCOMPARE(button->menuValue(), 0);
        QCOMPARE(win->sources().fileBytes(0), bytes);
    }

    // A big text loaded over another is the new one, its bytes too (the old ones are freed in the
    // background), and the comparison that follows is of the new text.
    void aBigTextLoadedOverAnotherIsTheNewOne()
    {
        const QByteArray first = numberedLines(120000);
        QByteArray second = first;
        second.replace("line 500\n", "line five hundred\n");
        load(0, writeFile(dir, QStringLiteral("first.txt"), first));
        load(1, writeFile(dir, QStringLiteral("other.txt"), first));
        load(0, writeFile(dir, QStringLiteral("second.txt"), second));
        QCOMPARE(win->sources().fileBytes(0), second);
        QCOMPARE(win->pane(0)->text(), QString::fromUtf8(second));
        QCOMPARE(win->sources().fileBytes(1), first);
        QTRY_VERIFY_WITH_TIMEOUT(!win->comparison().isResultOutOfDate(), 30000);
        QCOMPARE(win->differences(), (std::vector<KestDiff::Difference>{{500, 500, 500, 500}}));
    }

    // A loaded pane scrolls over the whole text as a pane given the text at once does.
    void aLoadedPaneScrollsOverTheWholeText()
    {
        const QByteArray bytes = numberedLines(200000);
        TextPane *pane = win->pane(0);
        load(0, writeFile(dir, QStringLiteral("long.txt"), bytes));

        TextPane set(0);
        set.setFont(pane->font());
        set.resize(pane->size());
        set.show();
        QVERIFY(QTest::qWaitForWindowExposed(&set));
        set.setText(QString::fromUtf8(bytes));
        const int whole = set.verticalScrollBar()->maximum();
        QCOMPARE(pane->verticalScrollBar()->maximum(), whole);
        pane->setTopLine(INT_MAX);
        set.setTopLine(INT_MAX);
        QCOMPARE(pane->topLine(), set.topLine());
    }
    void escapeHeldStopsAfterTheFirstChunk()
    {
        pressEscape();
        load(0, writeFile(dir, QStringLiteral("long.txt"), patterned(10 * 1024)));
        QCOMPARE(win->sources().fileBytes(0), patterned(1024));
        load(1, writeFile(dir, QStringLiteral("short.txt"), patterned(1000)));
        QCOMPARE(win->sources().fileBytes(1), patterned(1000));
        releaseEscape();
        load(0, dir.filePath(QStringLiteral("long.txt")));
        QCOMPARE(win->sources().fileBytes(0), patterned(10 * 1024));
    }

    void newLoadUsesThePanesEncoding()
    {
        auto *button = win->findChild<BevelMenuButton *>(QStringLiteral("encodingButton1"));
        QVERIFY(button);
        button->setMenuValue(3); // "Japanese EUC"
        Q_EMIT button->action();
        // "日本語" in EUC-JP.
        load(1, writeFile(dir, QStringLiteral("euc.txt"), "\xC6\xFC\xCB\xDC\xB8\xEC"));
        QCOMPARE(win->pane(1)->text(), QStringLiteral("日本語"));
        QCOMPARE(win->sources().chosenEncoding(1), 3);
    }

    // The reading yields to the event loop; a load into the same pane that starts meanwhile ends
    // first, and the outer load, ending last, decides, with its own bytes only.
    void overlappingLoadsDoNotMix()
    {
        const QByteArray longBytes(200 * 1024, 'L');
        const QString longFile = writeFile(dir, QStringLiteral("long.txt"), longBytes);
        const QString shortFile = writeFile(dir, QStringLiteral("short.txt"), "short\n");
        bool innerRan = false;
        QTimer::singleShot(0, this, [&] {
            load(1, shortFile);
            innerRan = true;
            QCOMPARE(win->sources().fileBytes(1), QByteArray("short\n"));
        });
        load(1, longFile);
        QVERIFY(innerRan);
        QCOMPARE(win->sources().fileBytes(1), longBytes);
        QCOMPARE(win->title(1)->text(), QStringLiteral("long.txt"));
    }

    // A file of megabytes gives its first lines before the rest is read: a whole number of lines,
    // as the whole text begins. A small file gives none.
    void aBigFileGivesAPreviewOfItsFirstLines()
    {
        releaseEscape();
        const QByteArray bytes = numberedLines(150 * 1000);
        const QString big = writeFile(dir, QStringLiteral("big.txt"), bytes);
        FileLoad load(std::make_unique<FileReader>(big), TextEncoding(),
                      EscapeKeyState::pressCount());
        QTRY_VERIFY(load.isFinished());
        const std::optional<TextStore> preview = load.takePreview();
        QVERIFY(preview);
        const QString whole = load.result().text.toString();
        const QString first = preview->toString();
        QVERIFY(first.size() >= 32 * 1024);
        QVERIFY(first.size() < whole.size());
        QVERIFY(first.endsWith(QLatin1Char('\n')));
        QVERIFY(whole.startsWith(first));
        QVERIFY(!load.takePreview());

        FileLoad small(std::make_unique<FileReader>(
                           writeFile(dir, QStringLiteral("small.txt"), numberedLines(5000))),
                       TextEncoding(), EscapeKeyState::pressCount());
        QTRY_VERIFY(small.isFinished());
        QVERIFY(!small.takePreview());
    }

    // The second file of a pair read while the first loads: taken over by its load, or dropped
    // when the pane gets another encoding or another file first, or when no load comes for it
    // (also after a second reading replaced the first); a dropped reading leaves the pane as it
    // was (its text, title and editing).
    void aFileReadAheadIsTakenOverOrDropped_data()
    {
        QTest::addColumn<QString>("then");
        QTest::addColumn<QString>("expected");
        QTest::newRow("taken over") << "load"
                                    << "b";
        QTest::newRow("another encoding first") << "encoding"
                                                << "b in EUC-JP";
        QTest::newRow("another file first") << "other"
                                            << "c";
        QTest::newRow("no load comes") << "drop"
                                       << "before";
        QTest::newRow("read ahead again, then no load") << "again"
                                                        << "before";
    }
    void aFileReadAheadIsTakenOverOrDropped()
    {
        QFETCH(QString, then);
        QFETCH(QString, expected);
        releaseEscape();
        // Megabytes each, so that the first lines of B may show while A loads.
        const QByteArray a = numberedLines(100 * 1000);
        const QByteArray b = "\xC6\xFC" + numberedLines(100 * 1000);
        const QString fileA = writeFile(dir, QStringLiteral("a.txt"), a);
        const QString fileB = writeFile(dir, QStringLiteral("b.txt"), b);
        const QString fileC = writeFile(dir, QStringLiteral("c.txt"), "c\n");
        win->pane(1)->setText(QStringLiteral("before\n"));
        win->title(1)->setText(QStringLiteral("before"));
        const QByteArray bytesBefore = win->sources().fileBytes(1);

        win->sources().readAhead(fileB, 1, fileA);
        load(0, fileA);
        QCOMPARE(win->sources().fileBytes(0), a);
        if (then == QLatin1String("encoding")) {
            auto *button = win->findChild<BevelMenuButton *>(QStringLiteral("encodingButton1"));
            button->setMenuValue(3); // "Japanese EUC"
            Q_EMIT button->action();
            load(1, fileB);
        } else if (then == QLatin1String("other")) {
            load(1, fileC);
        } else if (then == QLatin1String("drop")) {
            win->sources().dropReadAheads();
        } else if (then == QLatin1String("again")) {
            win->sources().readAhead(fileC, 1, fileA);
            win->sources().dropReadAheads();
        } else {
            load(1, fileB);
        }

        const TextEncoding euc = TextEncoding::predefined(TextEncoding::Kind::EUCJP);
        const QMap<QString, std::pair<QString, QByteArray>> shown{
            {QStringLiteral("b"),
             {QString::fromStdU16String(
                  TextEncoding().decode(std::string_view(b.constData(), size_t(b.size())))),
              b}},
            {QStringLiteral("b in EUC-JP"),
             {QString::fromStdU16String(
                  euc.decode(std::string_view(b.constData(), size_t(b.size())))),
              b}},
            {QStringLiteral("c"), {QStringLiteral("c\n"), QByteArray("c\n")}},
            {QStringLiteral("before"), {QStringLiteral("before\n"), bytesBefore}}};
        QCOMPARE(win->pane(1)->text(), shown[expected].first);
        QCOMPARE(win->sources().fileBytes(1), shown[expected].second);
        QVERIFY(!win->pane(1)->isReadOnly());
        // The name; what b's decoding note says is for the decoding tests.
        QCOMPARE(win->title(1)->text().section(QStringLiteral(" ("), 0, 0),
                 expected == QLatin1String("before") ? QStringLiteral("before")
                 : expected == QLatin1String("c")    ? QStringLiteral("c.txt")
                                                     : QStringLiteral("b.txt"));
    }

    // Runs last: the application stays in its quitting state afterwards.
    void quitDuringALoadStopsIt()
    {
        const QString file = writeFile(dir, QStringLiteral("long.txt"), patterned(4 << 20));
        QPointer<QLineEdit> title = win->title(0);
        QTimer::singleShot(0, this, [this] { win->close(); });
        load(0, file);
        QVERIFY(App::instance()->isQuitting());
        // The reading was dropped: the title never got the file's name.
        if (title)
            QCOMPARE(title->text(), loadingMessage);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!win);
    }
};

int main(int argc, char **argv)
{
    App app(argc, argv);
    LoadingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_loading.moc"
