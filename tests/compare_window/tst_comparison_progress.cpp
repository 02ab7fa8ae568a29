// The progress bar and Escape over a comparison of two panes, without the window: the bar waits
// half a second before it shows, says what goes on, and goes once nothing does; Escape stops a
// running comparison.

#include "ComparisonWindow.h"
#include "compare_window/ComparisonProgress.h"
#include "compare_window/PairComparison.h"
#include "compare_window/TextPane.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QProgressBar>
#include <QTest>

using namespace Tandor;

namespace {

struct Pair
{
    QWidget host;
    std::array<TextPane *, 2> panes{new TextPane(0, &host), new TextPane(1, &host)};
    QWidget *frame = new QWidget(&host);
    PairComparison comparison{{panes[0], panes[1]}};
    ComparisonProgress progress{comparison, frame, &host};
    QProgressBar *bar = frame->findChild<QProgressBar *>(QStringLiteral("comparisonProgress"));

    Pair()
    {
        auto *layout = new QHBoxLayout(&host);
        layout->addWidget(panes[0]);
        layout->addWidget(frame);
        layout->addWidget(panes[1]);
        host.resize(600, 300);
    }
    bool open()
    {
        host.show();
        return QTest::qWaitForWindowActive(&host);
    }
};

// The same lines in reverse order keep the engine busy for a good while.
QString reversedLines(int count)
{
    QStringList lines;
    for (int i = count - 1; i >= 0; --i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

} // namespace

class tst_comparison_progress : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void aHoldShowsTheBarAfterHalfASecond()
    {
        Pair p;
        QVERIFY(p.open());
        QVERIFY(p.bar);
        QElapsedTimer sinceHold;
        sinceHold.start();
        std::shared_ptr<void> hold = p.comparison.hold();
        QTest::qWait(100);
        QVERIFY(p.bar->isHidden());
        QTRY_VERIFY(p.bar->isVisible());
        QVERIFY(sinceHold.elapsed() >= 500);
        QCOMPARE(p.bar->maximum(), 0); // it only says that work goes on
        QCOMPARE(p.bar->toolTip(), QStringLiteral("Loading the texts."));
        hold.reset();
        QVERIFY(p.bar->isHidden());
    }

    void escapeStopsARunningComparison()
    {
        Pair p;
        QVERIFY(p.open());
        p.comparison.setForegroundLimit(0);
        // Escape with nothing running changes nothing.
        QTest::keyClick(p.panes[0], Qt::Key_Escape);
        QVERIFY(!p.comparison.isResultOutOfDate());

        p.panes[0]->setText(numberedLines(60000));
        p.panes[1]->setText(reversedLines(60000));
        p.comparison.quietPeriodTimer()->setMode(ModeTimer::Off);
        p.comparison.poll();
        QVERIFY(p.comparison.isComparing());
        QTest::keyClick(p.panes[0], Qt::Key_Escape);
        QVERIFY(!p.comparison.isComparing());
        QVERIFY(p.comparison.isResultOutOfDate());
        QVERIFY(!p.comparison.isPending());
        QVERIFY(p.bar->isHidden());
    }
};

QTEST_MAIN(tst_comparison_progress)
#include "tst_comparison_progress.moc"
