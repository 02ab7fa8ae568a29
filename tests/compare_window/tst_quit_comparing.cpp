// Quitting while a comparison runs in the background: the run is stopped, the event loop ends
// with status 0 at once rather than when the comparison would have finished. A test program of
// its own, since quitting cannot be undone within a run.

#include "ComparisonWindow.h"

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>

using namespace Tandor;

class QuitComparingTest : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void quitsPromptlyDuringAComparison()
    {
        auto *win = new ComparisonWindow;
        QVERIFY(win->open());
        win->comparison().pollTimer()->setMode(ModeTimer::Off);
        win->comparison().setForegroundLimit(0);
        // The same lines in reverse order: several seconds of the engine's work when not stopped.
        const int count = 300000;
        QStringList reversed;
        for (int i = count - 1; i >= 0; --i)
            reversed << QStringLiteral("line %1").arg(i);
        win->pane(0)->setText(numberedLines(count));
        win->pane(1)->setText(reversed.join(QLatin1Char('\n')));
        win->comparison().quietPeriodTimer()->setMode(ModeTimer::Off);
        win->comparison().poll();
        QVERIFY(win->comparison().isComparing());

        QElapsedTimer clock;
        clock.start();
        QTimer::singleShot(0, [] { App::instance()->requestQuit(); });
        QTimer::singleShot(60000, [] { QCoreApplication::exit(1); });
        QCOMPARE(QCoreApplication::exec(), 0);
        const qint64 quitMs = clock.elapsed();
        QVERIFY(!win->comparison().isComparing());
        QVERIFY2(quitMs < 3000, qPrintable(QStringLiteral("quitting took %1 ms").arg(quitMs)));
        delete win;
    }
};

int main(int argc, char **argv)
{
    App app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    QuitComparingTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_quit_comparing.moc"
