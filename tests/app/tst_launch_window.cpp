// A launch's files in the window of this process: /dev/null is the empty text, and a file that
// cannot be shown says so in its pane's title.

#include "AppTestMain.h"
#include "FileFixtures.h"
#include "app/App.h"
#include "app/Launch.h"
#include "app/LaunchQueue.h"
#include "compare_window/DiffWin.h"
#include "compare_window/TextPane.h"
#include "engine/Difference.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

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

    // A file that cannot be shown: the pane keeps its text, its title says why.
    void aFileThatCannotBeShownSaysSoInTheTitle()
    {
        App &app = *App::instance();
        LaunchQueue queue(app);
        queue.start();
        DiffWin *win = app.comparisonWindow();
        const QString before = win->pane(1)->text();
        queue.addOwn(Launch::fromArguments(
            {QDir(temp.path()).filePath(QStringLiteral("new.txt")), temp.path()}, false));
        QTRY_VERIFY(win->title(1)->text().contains(QStringLiteral("is a folder")));
        QCOMPARE(win->pane(1)->text(), before);
        QVERIFY(win->title(1)->text().startsWith(temp.path()));
    }
};

TANDOR_TEST_MAIN(tst_launch_window)
#include "tst_launch_window.moc"
