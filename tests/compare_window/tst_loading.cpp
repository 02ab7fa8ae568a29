// Loading a file into a pane: the bytes kept exactly, the title, what cannot be loaded, the Escape
// key, and loads that overlap or meet a quit.
#include "app/App.h"
#include "compare_window/DiffWin.h"
#include "compare_window/TextPane.h"
#include "widgets/BevelMenuButton.h"

#include "FileFixtures.h"

#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <unistd.h>

using namespace Tandor;

using namespace FileFixtures;

namespace {

const QString loadingMessage = QStringLiteral("読込み中（Escキーで中断可）");

} // namespace

class LoadingTest : public QObject
{
    Q_OBJECT

private:
    void load(int index, const QString &path) { win->loadFile(path, index); }
    void pressEscape() { QTest::keyPress(win->pane(0), Qt::Key_Escape); }
    void releaseEscape()
    {
        if (win)
            QTest::keyRelease(win->pane(0), Qt::Key_Escape);
    }

    QTemporaryDir temp;
    QDir dir{temp.path()};
    QPointer<DiffWin> win;

private Q_SLOTS:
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
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("under one chunk") << QByteArray("one line\n");
        QTest::newRow("exactly one chunk") << patterned(1024);
        QTest::newRow("several chunks") << patterned(5 * 1024 + 17);
        QTest::newRow("CR endings") << QByteArray("a\rb\rc\r");
        QTest::newRow("LF endings") << QByteArray("a\nb\nc\n");
        QTest::newRow("CR LF endings") << QByteArray("a\r\nb\r\nc\r\n");
        QTest::newRow("mixed endings, no final one") << QByteArray("a\r\nb\rc\nd");
        QTest::newRow("NUL and invalid UTF-8") << QByteArray("x\0\xff\xfe\xc3", 5);
    }
    void keepsTheBytesExactly()
    {
        QFETCH(QByteArray, bytes);
        const QString textA = win->pane(0)->text();
        const QByteArray keptA = win->fileBytes(0);
        load(1, writeFile(dir, QStringLiteral("file B.txt"), bytes));

        QCOMPARE(win->fileBytes(1), bytes);
        QCOMPARE(win->title(1)->text(), QStringLiteral("file B.txt"));
        QVERIFY(win->title(1)->toolTip().isEmpty());
        QCOMPARE(win->pane(0)->text(), textA);
        QCOMPARE(win->fileBytes(0), keptA);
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
        QCOMPARE(win->fileBytes(0), QByteArray("real\n"));
        QCOMPARE(win->title(0)->text(), QStringLiteral("real name.txt"));
    }

    void changesNothingForWhatCannotBeRead_data()
    {
        QTest::addColumn<QString>("path");
        QDir(dir).mkdir(QStringLiteral("folder"));
        QTest::newRow("missing") << dir.filePath(QStringLiteral("missing.txt"));
        QTest::newRow("dangling alias")
            << makeLink(dir, QStringLiteral("dangling"), dir.filePath(QStringLiteral("gone")));
        QTest::newRow("folder") << dir.filePath(QStringLiteral("folder"));
        QTest::newRow("named pipe") << makeFifo(dir, QStringLiteral("fifo"));
        QTest::newRow("device") << QStringLiteral("/dev/zero");
        QTest::newRow("empty path") << QString();
    }
    void changesNothingForWhatCannotBeRead()
    {
        QFETCH(QString, path);
        const QString text = win->pane(1)->text();
        const QByteArray kept = win->fileBytes(1);
        const QString title = win->title(1)->text();
        load(1, path);
        QCOMPARE(win->pane(1)->text(), text);
        QCOMPARE(win->fileBytes(1), kept);
        QCOMPARE(win->title(1)->text(), title);
    }

    void changesNothingForAnUnreadableFile()
    {
        if (::geteuid() == 0)
            QSKIP("the superuser reads every file");
        const QString path = writeFile(dir, QStringLiteral("secret.txt"), "secret");
        QFile::setPermissions(path, QFileDevice::WriteOwner);
        const QByteArray kept = win->fileBytes(0);
        load(0, path);
        QCOMPARE(win->fileBytes(0), kept);
    }

    void showsTheLoadingMessageWhileReading()
    {
        QString seen;
        QTimer::singleShot(0, this, [&] { seen = win->title(0)->text(); });
        load(0, writeFile(dir, QStringLiteral("long.txt"), patterned(64 * 1024)));
        QCOMPARE(seen, loadingMessage);
        QCOMPARE(win->title(0)->text(), QStringLiteral("long.txt"));
    }

    void escapeDuringTheReadingKeepsWholeChunks()
    {
        const QByteArray bytes = patterned(512 * 1024);
        QTimer::singleShot(0, this, [this] { pressEscape(); });
        load(1, writeFile(dir, QStringLiteral("long.txt"), bytes));
        const QByteArray kept = win->fileBytes(1);
        QVERIFY(kept.size() >= 1024);
        QVERIFY2(kept.size() < bytes.size(), "Escape did not stop the reading");
        QCOMPARE(kept.size() % 1024, 0);
        QCOMPARE(kept, bytes.left(kept.size()));
        QCOMPARE(win->title(1)->text(), QStringLiteral("long.txt"));
    }

    void escapeHeldStopsAfterTheFirstChunk()
    {
        pressEscape();
        load(0, writeFile(dir, QStringLiteral("long.txt"), patterned(10 * 1024)));
        QCOMPARE(win->fileBytes(0), patterned(1024));
        load(1, writeFile(dir, QStringLiteral("short.txt"), patterned(1000)));
        QCOMPARE(win->fileBytes(1), patterned(1000));
        releaseEscape();
        load(0, dir.filePath(QStringLiteral("long.txt")));
        QCOMPARE(win->fileBytes(0), patterned(10 * 1024));
    }

    void newLoadUsesThePanesEncoding()
    {
        auto *button = win->findChild<BevelMenuButton *>(QStringLiteral("encodingButton1"));
        QVERIFY(button);
        button->setMenuValue(3); // "Japanese EUC"
        win->encodingChosen(1);
        // "日本語" in EUC-JP.
        load(1, writeFile(dir, QStringLiteral("euc.txt"), "\xC6\xFC\xCB\xDC\xB8\xEC"));
        QCOMPARE(win->pane(1)->text(), QStringLiteral("日本語"));
        QCOMPARE(win->chosenEncoding(1), 3);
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
            QCOMPARE(win->fileBytes(1), QByteArray("short\n"));
        });
        load(1, longFile);
        QVERIFY(innerRan);
        QCOMPARE(win->fileBytes(1), longBytes);
        QCOMPARE(win->title(1)->text(), QStringLiteral("long.txt"));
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
