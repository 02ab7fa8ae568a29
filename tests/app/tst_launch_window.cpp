// A launch's files in the window of this process: /dev/null is the empty text, a file that cannot
// be shown leaves its pane empty, its title saying why, a folder beside a file stands for the file
// of its name, and two folders open the folder window.

#include "AppTestMain.h"
#include "FileFixtures.h"
#include "app/App.h"
#include "app/Launch.h"
#include "app/LaunchQueue.h"
#include "compare_window/DiffWin.h"
#include "compare_window/PairComparison.h"
#include "compare_window/PaneSources.h"
#include "compare_window/TextPane.h"
#include "engine/Difference.h"
#include "folder_window/FolderWin.h"
#include "widgets/LiveWindows.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

using namespace Tandor;
using Tandor::KestDiff::Difference;

class tst_launch_window : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;

private Q_SLOTS:
    // /dev/null against a file: pane A empty, every line of the file added.
    void devNullIsTheEmptyText()
    {
        const QString file =
            FileFixtures::writeFile(QDir(temp.path()), QStringLiteral("new.txt"), "one\ntwo\n");
        App &app = *App::instance();
        LaunchQueue queue(app);
        queue.start();
        queue.addOwn(Launch::fromArguments({QStringLiteral("/dev/null"), file}, false));
        DiffWin *win = app.comparisonWindow();
        QTRY_COMPARE(win->sources().fileBytes(1), QByteArray("one\ntwo\n"));
        QTRY_VERIFY(!win->comparison().isResultOutOfDate());
        QCOMPARE(win->sources().fileBytes(0), QByteArray());
        QCOMPARE(win->pane(0)->text(), QString());
        QCOMPARE(win->differences(), (std::vector<Difference>{{0, -1, 0, 1}}));
        QCOMPARE(win->title(0)->text(), QStringLiteral("/dev/null"));
    }

    // A file that cannot be shown, in the window's first launch as in any later one: its pane is
    // left empty, whatever it showed before (the demonstration text here), so that the other file
    // is compared with nothing; the title says why in the words the launch prints.
    void aFileThatCannotBeShownLeavesItsPaneEmpty_data()
    {
        QTest::addColumn<QString>("cannot");
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("why");
        const QString noSuchFile = QStringLiteral("No such file or directory");
        QTest::newRow("missing, first") << QStringLiteral("missing.txt") << 0 << noSuchFile;
        QTest::newRow("missing, second") << QStringLiteral("nope.txt") << 1 << noSuchFile;
        // A folder beside a file stands for the file of its name in it, which this one lacks.
        QTest::newRow("a folder lacking the file's name")
            << QStringLiteral("folder") << 1 << noSuchFile;
        QTest::newRow("unreadable")
            << QStringLiteral("secret.txt") << 0 << QStringLiteral("Permission denied");
    }
    void aFileThatCannotBeShownLeavesItsPaneEmpty()
    {
        QFETCH(QString, cannot);
        QFETCH(int, index);
        QFETCH(QString, why);
        const QDir dir(temp.path());
        dir.mkdir(QStringLiteral("folder"));
        const QString secret =
            FileFixtures::writeFile(dir, QStringLiteral("secret.txt"), "secret\n");
        QFile::setPermissions(secret, QFileDevice::WriteOwner);
        if (cannot == QLatin1String("secret.txt") && ::geteuid() == 0)
            QSKIP("the superuser reads every file");
        const QString file =
            FileFixtures::writeFile(dir, QStringLiteral("enum.py"), "import enum\n");
        QDir::setCurrent(temp.path());

        App &app = *App::instance();
        delete app.comparisonWindow();
        DiffWin *win = app.comparisonWindow();
        QVERIFY(!win->sources().fileBytes(index).isEmpty()); // the demonstration text
        LaunchQueue queue(app);
        QStringList files{file};
        files.insert(index, cannot);
        queue.addOwn(Launch::fromArguments(files, false));
        queue.start();
        QTRY_COMPARE(win->sources().fileBytes(1 - index), QByteArray("import enum\n"));
        QTRY_VERIFY(!win->comparison().isResultOutOfDate());
        QCOMPARE(win->pane(index)->text(), QString());
        QCOMPARE(win->sources().fileBytes(index), QByteArray());
        QVERIFY2(win->title(index)->text().endsWith(QStringLiteral(": ") + why),
                 qPrintable(win->title(index)->text()));
        const std::vector<Difference> all = index == 0 ? std::vector<Difference>{{0, -1, 0, 0}}
                                                       : std::vector<Difference>{{0, 0, 0, -1}};
        QCOMPARE(win->differences(), all);
        delete win;
    }

    // A folder beside a file stands for the file of the same name in it, in either order, as
    // for diff; one the folder lacks is named in its pane's title, and the pane is left empty.
    void aFolderAndAFileCompareTheFileOfItsName()
    {
        const QDir base(temp.path());
        base.mkpath(QStringLiteral("tree"));
        base.mkpath(QStringLiteral("elsewhere"));
        const QString file = FileFixtures::writeFile(QDir(base.filePath("elsewhere")),
                                                     QStringLiteral("notes.txt"), "mine\n");
        FileFixtures::writeFile(QDir(base.filePath("tree")), QStringLiteral("notes.txt"),
                                "theirs\n");
        App &app = *App::instance();
        LaunchQueue queue(app);
        queue.start();
        DiffWin *win = app.comparisonWindow();
        queue.addOwn(Launch::fromArguments({base.filePath("tree"), file}, false));
        QTRY_COMPARE(win->sources().fileBytes(0), QByteArray("theirs\n"));
        QTRY_COMPARE(win->sources().fileBytes(1), QByteArray("mine\n"));
        queue.addOwn(Launch::fromArguments({file, base.filePath("tree") + "/"}, false));
        QTRY_COMPARE(win->sources().fileBytes(0), QByteArray("mine\n"));
        QTRY_COMPARE(win->sources().fileBytes(1), QByteArray("theirs\n"));

        queue.addOwn(Launch::fromArguments({file, base.filePath("elsewhere/..")}, false));
        QTRY_VERIFY(win->title(1)->text().contains(QStringLiteral("No such file or directory")));
        QVERIFY(win->title(1)->text().contains(QStringLiteral("notes.txt")));
        QCOMPARE(win->pane(1)->text(), QString());
    }

    // Two folders open the folder window, titled with both; the comparison window is left as
    // it is.
    void twoFoldersOpenTheFolderWindow()
    {
        const QDir base(temp.path());
        base.mkpath(QStringLiteral("left"));
        base.mkpath(QStringLiteral("right"));
        const Launch launch =
            Launch::fromArguments({base.filePath("left"), base.filePath("right")}, false);
        QVERIFY(launch.comparesFolders());
        QVERIFY(!Launch::fromArguments({base.filePath("left")}, false).comparesFolders());
        App &app = *App::instance();
        LaunchQueue queue(app);
        queue.start();
        const QByteArray shown = app.comparisonWindow()->sources().fileBytes(0);
        queue.addOwn(launch);
        FolderWin *folders = nullptr;
        QTRY_VERIFY((folders = findLiveWindow<FolderWin>()) != nullptr);
        QTRY_VERIFY(!folders->isScanning());
        QCOMPARE(folders->folders()[0], base.filePath("left"));
        QVERIFY(folders->windowTitle().startsWith(QStringLiteral("left \u2194 right")));
        QCOMPARE(app.comparisonWindow()->sources().fileBytes(0), shown);
        folders->close();
    }
};

TANDOR_TEST_MAIN(tst_launch_window)
#include "tst_launch_window.moc"
