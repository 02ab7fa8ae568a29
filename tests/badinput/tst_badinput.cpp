// Broken and hostile input through the real comparison window: binary and huge files, invalid
// bytes in every encoding, files that change while they are read, entries that are no regular
// file, names that are not UTF-8, a drop of a thousand files and open-document requests during a
// load. In every case the window must not crash or hang, the pane must show what could be read or
// be left empty, and no file may be written to.
#include "app/App.h"
#include "compare_window/DiffWin.h"
#include "compare_window/PairComparison.h"
#include "compare_window/PaneSources.h"
#include "compare_window/TextPane.h"
#include "encoding/TextEncoding.h"
#include "files/DragItem.h"
#include "files/InstanceMessage.h"
#include "files/LocalPath.h"
#include "files/SizeText.h"
#include "widgets/BevelMenuButton.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>

using namespace Tandor;

namespace {

// Every entry of a folder as it stands: type, size, modification time and, for a regular file,
// its bytes. Two states compare equal when nothing in the folder was written to.
struct EntryState
{
    mode_t type = 0;
    off_t size = 0;
    long long mtimeNs = 0;
    QByteArray bytes;

    bool operator==(const EntryState &) const = default;
};

using FolderState = std::map<QByteArray, EntryState>;

QByteArray readAll(const QByteArray &path)
{
    QByteArray bytes;
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK);
    if (fd < 0)
        return bytes;
    char buffer[65536];
    ssize_t got = 0;
    while ((got = ::read(fd, buffer, sizeof buffer)) > 0)
        bytes.append(buffer, got);
    ::close(fd);
    return bytes;
}

FolderState stateOf(const QByteArray &folder)
{
    FolderState state;
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return state;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        struct stat st
        {
        };
        if (::lstat(path.constData(), &st) != 0)
            continue;
        EntryState &e = state[name];
        e.type = st.st_mode & S_IFMT;
        e.size = st.st_size;
        e.mtimeNs = st.st_mtim.tv_sec * 1000000000LL + st.st_mtim.tv_nsec;
        if (S_ISREG(st.st_mode))
            e.bytes = readAll(path);
    }
    ::closedir(dir);
    return state;
}

bool writeBytes(const QByteArray &path, const QByteArray &bytes)
{
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0)
        return false;
    const bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ::close(fd);
    return ok;
}

// Bytes 0..255 in a shuffled order, repeated: NULs, controls, and invalid sequences of every
// encoding.
QByteArray binaryBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 167 + i / 256) & 0xFF);
    return bytes;
}

// The text a pane shows for bytes in an encoding row.
QString decoded(const QByteArray &bytes, int row)
{
    const auto kind = static_cast<Tandor::TextEncoding::Kind>(row);
    return QString::fromStdU16String(Tandor::TextEncoding::predefined(kind).decode(
        std::string_view(bytes.constData(), size_t(bytes.size()))));
}

// Valid but for the lone surrogates U+DC00..U+DCFF that keep undecodable bytes.
bool isValidUtf16(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i).unicode() >= 0xDC00 && text.at(i).unicode() <= 0xDCFF)
            continue;
        if (text.at(i).isHighSurrogate()) {
            if (i + 1 >= text.size() || !text.at(i + 1).isLowSurrogate())
                return false;
            ++i;
        } else if (text.at(i).isLowSurrogate()) {
            return false;
        }
    }
    return true;
}

// A drop as a file manager makes it: a text/uri-list of percent-encoded paths.
bool dropUriList(QWidget *target, const QByteArray &uriList)
{
    QMimeData mime;
    mime.setData(QStringLiteral("text/uri-list"), uriList);
    const QPoint at = target->rect().center();
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &move);
    QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &drop);
    // The files load once the drop has been delivered.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    return drop.isAccepted();
}

// Removes what the tests made in the folder by the entries' own names (QTemporaryDir cannot
// remove a name that is not UTF-8).
void removeEntries(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        const QByteArray path = folder + '/' + name;
        if (::unlink(path.constData()) != 0)
            ::rmdir(path.constData());
    }
    ::closedir(dir);
}

QByteArray fileUri(const QByteArray &path)
{
    return "file://" + path.toPercentEncoding("/");
}

} // namespace

class BadInputTest : public QObject
{
    Q_OBJECT

private:
    QByteArray path(const QByteArray &name) const { return folder + '/' + name; }
    QString pathString(const QByteArray &name) const { return LocalPath::fromBytes(path(name)); }

    void load(int index, const QString &file) { win->sources().loadFile(file, index); }

    // What a pane shows and keeps, to check that a failed load changed nothing.
    struct PaneState
    {
        QString text;
        QByteArray kept;
        QString title;
        bool operator==(const PaneState &) const = default;
    };
    PaneState paneState(int index) const
    {
        return {win->pane(index)->text(), win->sources().fileBytes(index),
                win->title(index)->text()};
    }

    // A file that could not be shown leaves its pane empty, and the pane's title says why.
    void expectRefused(int index)
    {
        const PaneState now = paneState(index);
        QCOMPARE(now.text, QString());
        QCOMPARE(now.kept, QByteArray());
        QVERIFY2(now.title.contains(QLatin1Char(':')) ||
                     now.title.contains(QStringLiteral("too big")),
                 qPrintable(now.title));
    }

    // The pane shows exactly the bytes, decoded in its encoding, and the comparison runs on them.
    void verifyShows(int index, const QByteArray &bytes)
    {
        QCOMPARE(win->sources().fileBytes(index), bytes);
        QCOMPARE(win->pane(index)->text(), decoded(bytes, win->sources().chosenEncoding(index)));
        win->comparison().poll();
    }

    void chooseEncoding(int index, int row)
    {
        auto *button =
            win->findChild<BevelMenuButton *>(QStringLiteral("encodingButton%1").arg(index));
        QVERIFY(button);
        button->setMenuValue(row);
        Q_EMIT button->action();
    }

    QTemporaryDir temp;
    QByteArray folder = QFile::encodeName(temp.path());
    QPointer<DiffWin> win;
    FolderState before;

private Q_SLOTS:
    void init()
    {
        App::instance()->endOpenBatch();
        win = App::instance()->comparisonWindow();
        QVERIFY(QTest::qWaitForWindowExposed(win));
        before = stateOf(folder);
    }
    void cleanup()
    {
        delete win.data();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        removeEntries(folder);
    }

    void binaryFileWithNuls()
    {
        const QByteArray bytes = binaryBytes(64 * 1024);
        QVERIFY(writeBytes(path("binary.bin"), bytes));
        before = stateOf(folder);
        load(0, pathString("binary.bin"));
        verifyShows(0, bytes);
        // Shown as the bytes decode, but said to be binary (diff's rule: a NUL at the start).
        QCOMPARE(win->title(0)->text(), QStringLiteral("binary.bin (binary)"));
        QCOMPARE(stateOf(folder), before);
    }

    void oneLineOf20MB()
    {
        QByteArray bytes(20 * 1024 * 1024, 'x');
        for (qsizetype i = 0; i < bytes.size(); i += 97)
            bytes[i] = ' ';
        QVERIFY(writeBytes(path("long line.txt"), bytes));
        before = stateOf(folder);
        QElapsedTimer clock;
        clock.start();
        load(1, pathString("long line.txt"));
        QCOMPARE(win->sources().fileBytes(1), bytes);
        QCOMPARE(win->pane(1)->lineCount(), 1);
        QCOMPARE(win->pane(1)->text().size(), bytes.size());
        win->comparison().poll();
        qInfo("20 MB line loaded, shown and compared in %lld ms", clock.elapsed());
        QCOMPARE(stateOf(folder), before);
    }

    // Every encoding decodes the same kept bytes, back and forth, to the same valid text.
    void invalidBytesInEveryEncoding()
    {
        // Invalid or cut sequences of each encoding, with a line end between them.
        const QByteArray bytes = QByteArray("utf8 \xC3\x28 \xE2\x82 \xED\xA0\x80 \xF8\x88\x80\x80\n"
                                            "sjis \x81\x20 \x85\x40 \xFD\n"
                                            "euc \xA1 \x8F\xA1 \x8E\x20\n"
                                            "jis \x1B$B\x21\x1B(B \x1B$B\x7F\x7F\x1B(B \x1B(I\n"
                                            "x0212 \x21 \xA1\x21\n"
                                            "nul \0 esc \x1B del \x7F high \x80\xFF\n"
                                            "cut \xE3\x81",
                                            -1) +
                                 QByteArray("\0\xE3", 2);
        QVERIFY(writeBytes(path("invalid.txt"), bytes));
        before = stateOf(folder);
        load(1, pathString("invalid.txt"));
        for (int round = 0; round < 2; ++round) {
            for (const int row : {0, 1, 2, 3, 4, 5, 6, 7, 3, 0, 7, 5}) {
                chooseEncoding(1, row);
                const QString text = win->pane(1)->text();
                QVERIFY2(isValidUtf16(text), qPrintable(QStringLiteral("row %1").arg(row)));
                QCOMPARE(text, decoded(bytes, row));
                QCOMPARE(win->sources().fileBytes(1), bytes);
                win->comparison().poll();
            }
        }
        QCOMPARE(stateOf(folder), before);
    }

    // Changes made from the event loop while the load yields between chunks.
    void fileChangedWhileRead_data()
    {
        QTest::addColumn<QString>("change");
        QTest::newRow("removed") << "removed";
        QTest::newRow("truncated") << "truncated";
        QTest::newRow("appended to") << "appended";
        QTest::newRow("replaced by another file") << "replaced";
    }
    void fileChangedWhileRead()
    {
        QFETCH(QString, change);
        const QByteArray original = binaryBytes(256 * 1024);
        const QByteArray appended(10 * 1024, 'A');
        const QByteArray file = path("changing.bin");
        QVERIFY(writeBytes(file, original));
        bool changed = false;
        QTimer::singleShot(0, this, [&] {
            changed = true;
            if (change == QLatin1String("removed")) {
                QCOMPARE(::unlink(file.constData()), 0);
            } else if (change == QLatin1String("truncated")) {
                QCOMPARE(::truncate(file.constData(), 4096), 0);
            } else if (change == QLatin1String("appended")) {
                const int fd = ::open(file.constData(), O_WRONLY | O_APPEND);
                QVERIFY(fd >= 0);
                QCOMPARE(::write(fd, appended.constData(), size_t(appended.size())),
                         ssize_t(appended.size()));
                ::close(fd);
            } else {
                QVERIFY(writeBytes(path("other.bin"), "other"));
                QCOMPARE(::rename(path("other.bin").constData(), file.constData()), 0);
            }
        });
        load(0, LocalPath::fromBytes(file));
        QVERIFY(changed);
        const QByteArray kept = win->sources().fileBytes(0);
        // The reading runs on a thread of its own: a truncation ends it where it has got to, at
        // the new end or later; what is appended is never read (the load ends at the size at the
        // open); a removed or replaced file stays readable to its end.
        if (change == QLatin1String("truncated")) {
            QVERIFY(kept.size() >= 4096);
            QCOMPARE(kept, original.left(kept.size()));
        } else {
            QCOMPARE(kept, original);
        }
        QCOMPARE(win->pane(0)->text(), decoded(kept, 0));
        // A file cut shorter before its reading was over is shown as cut short.
        QString title = QStringLiteral("changing.bin");
        if (kept.size() < original.size())
            title += QStringLiteral(" (first %1)").arg(sizeText(kept.size()));
        QVERIFY2(win->title(0)->text().startsWith(title), qPrintable(win->title(0)->text()));
        QVERIFY2(win->title(0)->text().contains(QStringLiteral("(binary)")),
                 qPrintable(win->title(0)->text()));
        win->comparison().poll();
    }

    void unreadableEntriesEmptyThePane_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::newRow("symlink loop") << QByteArray("loop a");
        QTest::newRow("symlink to itself") << QByteArray("self");
        QTest::newRow("FIFO without writer") << QByteArray("fifo");
        QTest::newRow("FIFO with a writer") << QByteArray("fifo written");
        QTest::newRow("folder") << QByteArray("folder");
        QTest::newRow("missing") << QByteArray("missing");
        QTest::newRow("/dev/null") << QByteArray("/dev/null");
        QTest::newRow("/dev/zero") << QByteArray("/dev/zero");
        QTest::newRow("/dev/urandom") << QByteArray("/dev/urandom");
        QTest::newRow("/dev/tty") << QByteArray("/dev/tty");
        QTest::newRow("alias of /dev/zero") << QByteArray("zero alias");
        QTest::newRow("NUL in the path") << QByteArray("file\0.txt", 9);
    }
    void unreadableEntriesEmptyThePane()
    {
        QFETCH(QByteArray, entry);
        QVERIFY(writeBytes(path("file"), "file\n"));
        // Made for the first row, there already for the next ones.
        const auto link = [](const QByteArray &target, const QByteArray &at) {
            return ::symlink(target.constData(), at.constData()) == 0 || errno == EEXIST;
        };
        QVERIFY(link(path("loop b"), path("loop a")));
        QVERIFY(link(path("loop a"), path("loop b")));
        QVERIFY(link(path("self"), path("self")));
        ::mkfifo(path("fifo").constData(), 0600);
        ::mkfifo(path("fifo written").constData(), 0600);
        ::mkdir(path("folder").constData(), 0700);
        QVERIFY(link("/dev/zero", path("zero alias")));
        // Holding the FIFO open for reading and writing gives it a writer that never writes.
        const int writer = ::open(path("fifo written").constData(), O_RDWR | O_NONBLOCK);
        before = stateOf(folder);
        const QString file =
            entry.startsWith('/') ? QString::fromLatin1(entry) : LocalPath::fromBytes(path(entry));
        for (int index = 0; index < 2; ++index) {
            load(index, file);
            expectRefused(index);
            // The same through a drop and an open-document request, over a file shown.
            load(index, pathString("file"));
            DragItem item(QList<QUrl>{QUrl::fromLocalFile(file)});
            win->dropFiles(item, index);
            expectRefused(index);
        }
        load(0, pathString("file"));
        App::instance()->openDocument(file);
        QCOMPARE(App::instance()->openBatchFilled(), 1);
        expectRefused(0);
        if (writer >= 0)
            ::close(writer);
        QCOMPARE(stateOf(folder), before);
    }

    void fileWithoutReadPermission()
    {
        if (::geteuid() == 0)
            QSKIP("running as root, which reads every file; run as another user to check this");
        QVERIFY(writeBytes(path("secret"), "secret\n"));
        QCOMPARE(::chmod(path("secret").constData(), 0200), 0);
        before = stateOf(folder);
        load(1, pathString("secret"));
        expectRefused(1);
        QCOMPARE(win->title(1)->text(),
                 pathString("secret") + QStringLiteral(": Permission denied"));
        QCOMPARE(stateOf(folder), before);
    }

    // A name with a line feed and bytes that are not UTF-8 reaches the file by every road: a
    // drop from a file manager (percent-encoded URI list), an open-document request and the
    // message of a second launch.
    void nameWithNewlineAndInvalidBytes()
    {
        const QByteArray name("new\nline \xFF\xFE name.txt");
        const QByteArray content("content of the oddly named file\n");
        QVERIFY(writeBytes(path(name), content));
        QVERIFY(writeBytes(path("new\nline \xEF\xBF\xBD\xEF\xBF\xBD name.txt"), "decoy\n"));
        before = stateOf(folder);
        const QString shownName = QStringLiteral("new\nline \uFFFD\uFFFD name.txt");

        QVERIFY(dropUriList(win->pane(1)->viewport(), fileUri(path(name)) + "\r\n"));
        QCOMPARE(win->sources().fileBytes(1), content);
        QCOMPARE(win->title(1)->text(), shownName);

        load(1, pathString("file"));
        App::instance()->openDocument(LocalPath::fromBytes(path(name)));
        QCOMPARE(win->sources().fileBytes(0), content);

        const InstanceMessage::Decoded message =
            InstanceMessage::decode(InstanceMessage::encode({LocalPath::fromBytes(path(name))}));
        QCOMPARE(message.state, InstanceMessage::State::Complete);
        QCOMPARE(message.paths.size(), 1);
        load(1, message.paths.first());
        QCOMPARE(win->sources().fileBytes(1), content);
        QCOMPARE(stateOf(folder), before);
    }

    void dropOfAThousandFiles()
    {
        QByteArray uriList;
        for (int i = 0; i < 1000; ++i) {
            const QByteArray name = "many " + QByteArray::number(i) + ".txt";
            QVERIFY(writeBytes(path(name), "file " + QByteArray::number(i) + '\n'));
            uriList += fileUri(path(name)) + "\r\n";
        }
        before = stateOf(folder);
        QVERIFY(dropUriList(win->pane(1)->viewport(), uriList));
        QCOMPARE(win->sources().fileBytes(1), QByteArray("file 0\n"));
        QCOMPARE(win->sources().fileBytes(0), QByteArray("file 1\n"));
        win->comparison().poll();
        QCOMPARE(stateOf(folder), before);
    }

    // Requests that arrive while the first file is still being read take the next slots of the
    // batch; the ones beyond two are ignored.
    void openDocumentRequestsDuringALoad()
    {
        const QByteArray big = binaryBytes(512 * 1024);
        QVERIFY(writeBytes(path("big.bin"), big));
        QVERIFY(writeBytes(path("second.txt"), "second\n"));
        QVERIFY(writeBytes(path("third.txt"), "third\n"));
        before = stateOf(folder);
        int fired = 0;
        QTimer::singleShot(0, this, [&] {
            ++fired;
            App::instance()->openDocument(pathString("second.txt"));
            App::instance()->openDocument(pathString("third.txt"));
            App::instance()->openDocument(pathString("big.bin"));
        });
        App::instance()->openDocument(pathString("big.bin"));
        QCOMPARE(fired, 1);
        QCOMPARE(App::instance()->openBatchFilled(), 2);
        QCOMPARE(win->sources().fileBytes(0), big);
        QCOMPARE(win->sources().fileBytes(1), QByteArray("second\n"));
        win->comparison().poll();
        QCOMPARE(stateOf(folder), before);
    }
};

int main(int argc, char **argv)
{
    App app(argc, argv);
    BadInputTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_badinput.moc"
