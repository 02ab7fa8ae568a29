// File intake: drops on the panes and anywhere else in the window, and open-document batches.
#include "app/App.h"
#include "compare_window/DiffWin.h"
#include "compare_window/PaneSources.h"
#include "compare_window/TextPane.h"
#include "widgets/FilledRect.h"
#include "widgets/ModeTimer.h"

#include "FileFixtures.h"

#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace Tandor;

using namespace FileFixtures;

// One object runs all the rows, so the directory and the files in it stay from row to row, while
// init() and cleanup() give each row a new window. The App lives longer than both and holds the
// open-document batch, which init() therefore ends by hand.
class IntakeTest : public QObject
{
    Q_OBJECT

private:
    // The widget a drop "on" a named control lands on: a pane's drops arrive at its viewport.
    QWidget *dropTarget(const QString &control) const
    {
        // An unknown name gives null, which passes through the cast and is returned, so
        // dropsReachThePanes can report the name that failed.
        auto *widget = win->findChild<QWidget *>(control);
        if (auto *pane = qobject_cast<TextPane *>(widget))
            return pane->viewport();
        return widget;
    }

    // Drags the mime data onto the middle of the widget, drops it there and lets what it brings
    // load. True when accepted.
    static bool drop(QWidget *target, QMimeData *mime)
    {
        const QPoint at = target->rect().center();
        // The three events follow the order of a real drag, and the order counts: QApplication
        // offers the enter event to the widget and then up its parents, and the move and the drop
        // go to the one that accepted it. This is how a drop on a button or a title can reach the
        // window.
        QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton,
                            Qt::NoModifier);
        QApplication::sendEvent(target, &move);
        QDropEvent dropEvent(QPointF(at), Qt::CopyAction | Qt::MoveAction, mime, Qt::LeftButton,
                             Qt::NoModifier);
        QApplication::sendEvent(target, &dropEvent);
        // The files load once the drop has been delivered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
        // The answer is that of the drop event alone; the enter and move events are not asked.
        return dropEvent.isAccepted();
    }

    // The text must stay the same as in contentOf, since the tests compare the loaded bytes with
    // it. The number is in the name and in the text, so a pane's bytes and its title both tell
    // which file it got.
    QString fixture(int n)
    {
        return writeFile(dir, QStringLiteral("file%1.txt").arg(n),
                         QStringLiteral("content of file %1\n").arg(n).toUtf8());
    }
    static QByteArray contentOf(int n)
    {
        return QStringLiteral("content of file %1\n").arg(n).toUtf8();
    }
    // A 0 gives a web address, a URL with no local file behind it, and keeps its place in the
    // list. The rows use this to put such an item before or between files.
    QList<QUrl> urls(const QList<int> &files)
    {
        QList<QUrl> list;
        for (int n : files)
            list.append(n > 0 ? QUrl::fromLocalFile(fixture(n))
                              : QUrl(QStringLiteral("https://example.org/page")));
        return list;
    }

    // The order of these members matters: dir is initialized from temp.path(), so temp has to be
    // declared before it.
    QTemporaryDir temp;
    QDir dir{temp.path()};
    // The pointer turns null by itself when the window is deleted elsewhere, and cleanup() then
    // deletes nothing.
    QPointer<DiffWin> win;
    // The bytes each pane had before the row's action. "Unchanged" is judged against these.
    QByteArray demo[2];

private Q_SLOTS:
    void init()
    {
        // A batch left open by the row before would count on, and this row's first file would not
        // go to pane A.
        App::instance()->endOpenBatch();
        // cleanup() deleted the last window, so it is asked for anew each time, and the
        // demonstration bytes are read from this one.
        win = App::instance()->comparisonWindow();
        QVERIFY(QTest::qWaitForWindowExposed(win));
        demo[0] = win->sources().fileBytes(0);
        demo[1] = win->sources().fileBytes(1);
    }
    void cleanup()
    {
        delete win.data();
        // Objects given to deleteLater() go only when such events are handled; sending them here
        // keeps them from reaching into the next row.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // Files: 1, 2, 3 are files, 0 is an item that carries no file. Expected pane contents: the
    // file number, or 0 for "unchanged".
    void dropsReachThePanes_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<QList<int>>("files");
        QTest::addColumn<int>("expectA");
        QTest::addColumn<int>("expectB");
        // The rows show two ways of sharing out files. On a pane, the first file goes to that pane
        // and the second to the other, so {1, 2} on pane B gives A file 2 and B file 1. Elsewhere
        // in the window the order is A, then B, and a third file is left out in both cases.
        QTest::newRow("one file on pane B") << "pane1" << QList<int>{1} << 0 << 1;
        QTest::newRow("two files on pane B") << "pane1" << QList<int>{1, 2} << 2 << 1;
        QTest::newRow("three files on pane B") << "pane1" << QList<int>{1, 2, 3} << 2 << 1;
        QTest::newRow("two files on pane A") << "pane0" << QList<int>{1, 2} << 1 << 2;
        QTest::newRow("one file on the background") << "background" << QList<int>{1} << 1 << 0;
        QTest::newRow("two files on the background") << "background" << QList<int>{1, 2} << 1 << 2;
        QTest::newRow("three files on the background")
            << "background" << QList<int>{1, 2, 3} << 1 << 2;
        // Title B does not stand for pane B: a file dropped on it goes to pane A, as on the
        // background.
        QTest::newRow("one file on title B") << "title1" << QList<int>{1} << 1 << 0;
        QTest::newRow("two files on title B") << "title1" << QList<int>{1, 2} << 1 << 2;
        QTest::newRow("one file on a button") << "nextButton" << QList<int>{1} << 1 << 0;
        QTest::newRow("one file on the strip") << "connectorStrip" << QList<int>{1} << 1 << 0;
        // When the first item is no file nothing is loaded, even though a file follows it.
        QTest::newRow("first item not a file") << "pane1" << QList<int>{0, 1} << 0 << 0;
        QTest::newRow("first item not a file, background")
            << "background" << QList<int>{0, 1, 2} << 0 << 0;
        // The item without a file uses up the second place: file 2 does not move up into pane B.
        QTest::newRow("second item not a file") << "background" << QList<int>{1, 0, 2} << 1 << 0;
    }
    void dropsReachThePanes()
    {
        QFETCH(QString, control);
        QFETCH(QList<int>, files);
        QFETCH(int, expectA);
        QFETCH(int, expectB);
        QWidget *target = dropTarget(control);
        QVERIFY2(target, qPrintable(control));
        QMimeData mime;
        mime.setUrls(urls(files));
        // The drop has to be accepted in every row, also in those where no pane changes.
        QVERIFY(drop(target, &mime));
        QCOMPARE(win->sources().fileBytes(0), expectA ? contentOf(expectA) : demo[0]);
        QCOMPARE(win->sources().fileBytes(1), expectB ? contentOf(expectB) : demo[1]);
        // Pane A's title is checked only when A received a file, and it shows the file's name
        // without its directory.
        if (expectA)
            QCOMPARE(win->title(0)->text(), QStringLiteral("file%1.txt").arg(expectA));
    }

    // A drag of text alone is the pane's own: the text is inserted, nothing is loaded.
    void textDropIsThePanesOwn()
    {
        QMimeData mime;
        mime.setText(QStringLiteral("dropped words"));
        // The title is read before the drop, so the check at the end compares it with the state
        // just before.
        const QString title = win->title(0)->text();
        drop(dropTarget(QStringLiteral("pane0")), &mime);
        QVERIFY(win->pane(0)->text().contains(QStringLiteral("dropped words")));
        // The pane's text has changed by now, but these are the bytes last loaded and not the
        // edited text, so they show that no load took place.
        QCOMPARE(win->sources().fileBytes(0), demo[0]);
        QCOMPARE(win->title(0)->text(), title);
    }

    void openDocumentBatches_data()
    {
        QTest::addColumn<QList<int>>("requests"); // -1 a folder
        QTest::addColumn<int>("expectA");         // 0 the demonstration text, -1 empty
        QTest::addColumn<int>("expectB");
        QTest::addColumn<int>("filled");
        QTest::newRow("one file") << QList<int>{1} << 1 << 0 << 1;
        QTest::newRow("two files") << QList<int>{1, 2} << 1 << 2 << 2;
        QTest::newRow("three files") << QList<int>{1, 2, 3} << 1 << 2 << 2;
        // A folder takes a pane like a file does, leaves it empty and counts as filled, so the
        // next file goes to pane B.
        QTest::newRow("a folder first") << QList<int>{-1, 2} << -1 << 2 << 2;
        // Both panes are taken after the second request, and file 3 changes nothing: a full batch
        // does not start over at pane A.
        QTest::newRow("a folder second") << QList<int>{1, -1, 3} << 1 << -1 << 2;
    }
    void openDocumentBatches()
    {
        QFETCH(QList<int>, requests);
        QFETCH(int, expectA);
        QFETCH(int, expectB);
        QFETCH(int, filled);
        // The result is not checked, because from the second row on the folder is already there.
        dir.mkdir(QStringLiteral("folder"));
        for (int n : requests) {
            App::instance()->openDocument(n > 0 ? fixture(n)
                                                : dir.filePath(QStringLiteral("folder")));
            // Checked after each request, including one that comes when both panes are taken: the
            // timer is then set to fire once, after five seconds.
            QCOMPARE(App::instance()->openBatchTimer()->mode(), ModeTimer::Single);
            QCOMPARE(App::instance()->openBatchTimer()->period(), 5000);
        }
        // Turns a column's number into bytes: above 0 the file's text, 0 what the pane held at the
        // start, -1 nothing at all.
        const auto expected = [this](int n, int index) {
            return n > 0 ? contentOf(n) : n == 0 ? demo[size_t(index)] : QByteArray();
        };
        QCOMPARE(win->sources().fileBytes(0), expected(expectA, 0));
        QCOMPARE(win->sources().fileBytes(1), expected(expectB, 1));
        QCOMPARE(App::instance()->openBatchFilled(), filled);
    }

    // A batch ends when m_openBatchTimer fires or the window is deactivated: the next file fills
    // pane A.
    void batchEnds_data()
    {
        QTest::addColumn<int>("how");
        QTest::newRow("m_openBatchTimer fires") << 0;
        QTest::newRow("window deactivated") << 1;
    }
    void batchEnds()
    {
        QFETCH(int, how);
        App::instance()->openDocument(fixture(1));
        App::instance()->openDocument(fixture(2));
        // Both panes are filled, so without an end to the batch the third file would have no
        // place. This makes the last checks depend on the batch having ended.
        QCOMPARE(App::instance()->openBatchFilled(), 2);
        if (how == 0) {
            ModeTimer *timer3 = App::instance()->openBatchTimer();
            // The signal is sent by hand, so the row need not wait out the five seconds.
            Q_EMIT timer3->action(timer3);
        } else {
            QEvent deactivate(QEvent::WindowDeactivate);
            QApplication::sendEvent(win, &deactivate);
        }
        QCOMPARE(App::instance()->openBatchFilled(), 0);
        App::instance()->openDocument(fixture(3));
        // File 3 replaces file 1 in pane A, and pane B keeps file 2 from the batch that ended.
        QCOMPARE(win->sources().fileBytes(0), contentOf(3));
        QCOMPARE(win->sources().fileBytes(1), contentOf(2));
    }

    // Drops and open-document batches are independent.
    void dropsLeaveTheBatchAlone()
    {
        App::instance()->openDocument(fixture(1));
        QMimeData mime;
        mime.setUrls(urls({3}));
        // File 3 lands in pane A, which the batch had filled with file 1. The count stays at 1, so
        // the batch's next file still goes to pane B and does not overwrite the drop.
        QVERIFY(drop(dropTarget(QStringLiteral("background")), &mime));
        QCOMPARE(App::instance()->openBatchFilled(), 1);
        App::instance()->openDocument(fixture(2));
        QCOMPARE(win->sources().fileBytes(0), contentOf(3));
        QCOMPARE(win->sources().fileBytes(1), contentOf(2));
    }
};

// The App is made before the test object because init() uses App::instance(), and it is destroyed
// after it. The same App serves all the rows.
int main(int argc, char **argv)
{
    App app(argc, argv);
    IntakeTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_intake.moc"
