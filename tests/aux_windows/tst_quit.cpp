// Quitting with the Manual and Copyright windows open or hidden: neither refuses, the run ends.
// A test program of its own, since quitting cannot be undone within a run.
#include "app/App.h"
#include "aux_windows/CopyrightWindow.h"
#include "aux_windows/ManualWindow.h"

#include <QPointer>
#include <QTest>
#include <QTimer>

using namespace Tandor;

class QuitTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void quitsAtOnce()
    {
        QPointer<ManualWindow> help = App::instance()->manualWindow();
        help->showAndRaise();
        QPointer<CopyrightWindow> license = App::instance()->copyrightWindow();
        license->showAndRaise();
        QVERIFY(!license->close()); // not quitting yet: only hidden
        QVERIFY(license && license->isHidden());

        QTimer::singleShot(0, [] { App::instance()->requestQuit(); });
        QTimer::singleShot(5000, [] { QCoreApplication::exit(1); }); // a refusal would hang here
        QCOMPARE(QCoreApplication::exec(), 0);
        QVERIFY(App::instance()->isQuitting());

        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!help); // the open window was closed and ended
        // The hidden window is not asked by the platform's close-all, but would not refuse either.
        if (license) {
            QVERIFY(license->close());
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QVERIFY(!license);
        }
    }
};

int main(int argc, char **argv)
{
    App app(argc, argv);
    QuitTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quit.moc"
