// The application's self-test gate, and quitting when the comparison window closes. Runs the real
// App object and its event loop.
#include "app/App.h"
#include "app/MenuBar.h"
#include "compare_window/DiffWin.h"

#include <QAbstractButton>
#include <QAction>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace Tandor;

namespace {

// Runs the application's event loop until it quits; a loop that has not quit after a while ends
// with status 99.
int runEventLoop()
{
    // Being local, the timer is destroyed on return and cannot end a loop started by a later test.
    QTimer failsafe;
    failsafe.setSingleShot(true);
    QObject::connect(&failsafe, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    failsafe.start(10000);
    // Returns the status given to exit(), so a timeout arrives as 99 and fails the callers'
    // comparison with 0.
    return QCoreApplication::exec();
}

} // namespace

// The slots share the one App made in main() and run in the order declared. Those that replace the
// self-test rely on cleanup() to undo it.
class SelfTestGateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this after each test function, even a failed one, so a replaced self-test does
    // not leak into the next.
    void cleanup() { App::setSelfTestForTesting(nullptr); }

    void passingSelfTestShowsNothing()
    {
        App::setSelfTestForTesting([] { return true; });
        App::instance()->runSelfTestGate();
        QVERIFY(!QApplication::activeModalWidget());
    }

    void engineSelfTestPasses()
    {
        // A modal box would run its own event loop inside runSelfTestGate(). The zero timer would
        // fire there, note the box and close it, so the test fails instead of hanging.
        bool modalShown = false;
        QTimer::singleShot(0, [&] {
            if (auto *box = QApplication::activeModalWidget()) {
                modalShown = true;
                box->close();
            }
        });
        App::instance()->runSelfTestGate();
        QVERIFY(!modalShown);
    }

    void failingSelfTestShowsTheMessageThenQuitsWithStatusZero()
    {
        App::setSelfTestForTesting([] { return false; });
        QString shown;
        // Repeats every 20 ms because the moment the box appears is not known; until then the cast
        // gives null and nothing happens. The text is read before the click ends the box.
        QTimer dismisser;
        connect(&dismisser, &QTimer::timeout, [&] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                shown = box->text();
                box->button(QMessageBox::Ok)->click();
            }
        });
        dismisser.start(20);
        // Queued so that the gate runs inside the event loop, since a quit requested before exec()
        // starts has no effect.
        QTimer::singleShot(0, App::instance(), &App::runSelfTestGate);
        QCOMPARE(runEventLoop(), 0);
        QCOMPARE(shown, QStringLiteral("KestDiff: SelfTest failed"));
    }

    void closingTheComparisonWindowQuitsWithStatusZero_data()
    {
        QTest::addColumn<bool>("byMenu");
        QTest::newRow("close box") << false;
        QTest::newRow("File > Close") << true;
    }
    void closingTheComparisonWindowQuitsWithStatusZero()
    {
        QFETCH(bool, byMenu);
        // Becomes null when the window is destroyed, which the last check relies on. The second
        // data row needs a live window again after the first has closed its own.
        QPointer<DiffWin> win = App::instance()->comparisonWindow();
        QVERIFY(QTest::qWaitForWindowExposed(win));
        QCOMPARE(App::instance()->comparisonWindow(), win.data());
        QTimer::singleShot(0, [&] {
            if (byMenu)
                MenuBar::item(win->menuBar(), "FileClose")->trigger();
            else
                win->close();
        });
        QCOMPARE(runEventLoop(), 0);
        // The loop has ended by now, so a deletion still pending from deleteLater() has to be
        // carried out by hand.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(win.isNull());
    }
};

int main(int argc, char **argv)
{
    // App comes first, as the tests reach it through App::instance(); being declared first, it is
    // also destroyed last.
    App app(argc, argv);
    SelfTestGateTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_selftest_gate.moc"
