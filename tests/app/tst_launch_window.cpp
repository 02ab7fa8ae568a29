// A launch's files in the window of this process: /dev/null is the empty text, and a file that
// cannot be shown leaves its pane empty, its title saying why.

#include "AppTestMain.h"
#include "FileFixtures.h"
#include "app/App.h"
#include "app/Launch.h"
#include "app/LaunchQueue.h"
#include "compare_window/DiffWin.h"
#include "compare_window/TextPane.h"
#include "engine/Difference.h"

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
        QTRY_COMPARE(win->fileBytes(1), QByteArray("one\ntwo\n"));
        QTRY_VERIFY(!win->isResultOutOfDate());
        QCOMPARE(win->fileBytes(0), QByteArray());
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
        QTest::newRow("a folder") << QStringLiteral("folder") << 1 << QStringLiteral("is a folder");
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
        QVERIFY(!win->fileBytes(index).isEmpty()); // the demonstration text
        LaunchQueue queue(app);
        QStringList files{file};
        files.insert(index, cannot);
        queue.addOwn(Launch::fromArguments(files, false));
        queue.start();
        QTRY_COMPARE(win->fileBytes(1 - index), QByteArray("import enum\n"));
        QTRY_VERIFY(!win->isResultOutOfDate());
        QCOMPARE(win->pane(index)->text(), QString());
        QCOMPARE(win->fileBytes(index), QByteArray());
        QVERIFY2(win->title(index)->text().endsWith(QStringLiteral(": ") + why),
                 qPrintable(win->title(index)->text()));
        const std::vector<Difference> all = index == 0 ? std::vector<Difference>{{0, -1, 0, 0}}
                                                       : std::vector<Difference>{{0, 0, 0, -1}};
        QCOMPARE(win->differences(), all);
        delete win;
    }
};

TANDOR_TEST_MAIN(tst_launch_window)
#include "tst_launch_window.moc"
