// Navigation: the four buttons and the wheel over the strip move both panes.

#include "AppTestMain.h"
#include "ComparisonWindow.h"
#include "widgets/ModeTimer.h"

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <algorithm>

using namespace Tandor;

namespace {

// Lines "<prefix> from" to "<prefix> to - 1", each followed by LF.
QString run(const QString &prefix, int from, int to)
{
    QString text;
    for (int i = from; i < to; ++i)
        text += QStringLiteral("%1 %2\n").arg(prefix).arg(i);
    return text;
}

QString lines(int from, int to)
{
    return run(QStringLiteral("line"), from, to);
}

// The top line the buttons give a pane for a block starting at `start`: context lines above it,
// as far as the pane can scroll.
int expectedTop(const TextPane *pane, int start)
{
    return std::clamp(start - 10, 0, pane->verticalScrollBar()->maximum());
}

bool maximal(const TextPane *pane)
{
    return pane->verticalScrollBar()->value() == pane->verticalScrollBar()->maximum();
}

} // namespace

class tst_navigation : public QObject
{
    Q_OBJECT

private:
    static void openQuiet(ComparisonWindow &win)
    {
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        QCOMPARE(win.pane(0)->height(), 402); // context 10
    }

    static void press(ComparisonWindow &win, const char *button) { win.button(button)->click(); }

    static void verifyTops(ComparisonWindow &win, int left, int right)
    {
        QCOMPARE(win.pane(0)->topLine(), left);
        QCOMPARE(win.pane(1)->topLine(), right);
    }

private Q_SLOTS:
    // Next passes over a difference the panes already stand at and stops at the last; Prev goes
    // back the same way and stops at the first.
    void nextAndPrevStepThroughTheDifferences()
    {
        ComparisonWindow win;
        openQuiet(win);
        win.compareTexts(numberedLines(200), threeChangesOf200Lines());
        QCOMPARE(win.navigator().blockStartsA(), (std::vector<int32_t>{5, 40, 90}));
        QCOMPARE(win.navigator().blockStartsB(), (std::vector<int32_t>{5, 44, 97}));

        press(win, "nextButton");
        verifyTops(win, 30, 34);
        press(win, "nextButton");
        verifyTops(win, 80, 87);
        press(win, "nextButton");
        verifyTops(win, 80, 87);

        press(win, "prevButton");
        verifyTops(win, 30, 34);
        press(win, "prevButton"); // −5: both texts from their first line
        verifyTops(win, 0, 0);
        press(win, "prevButton");
        verifyTops(win, 0, 0);
        press(win, "nextButton"); // from the start, the difference at 5 is within the context
        verifyTops(win, 30, 34);
    }

    // Pairs in which a pane cannot scroll as far as a difference asks (its end or its start is on
    // screen) and differences closer together than the context.
    void everyDifferenceIsVisitedInOrder_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("count");
        const QString n = QStringLiteral("new");
        const QString m = QStringLiteral("more");
        const QString longB =
            lines(0, 90) + run(n, 0, 200) + lines(90, 95) + run(m, 0, 200) + lines(95, 100);
        QTest::newRow("insertions past the end of A") << lines(0, 100) << longB << 2;
        QTest::newRow("deletions past the end of B") << longB << lines(0, 100) << 2;
        QTest::newRow("insertions near the top")
            << lines(0, 100)
            << lines(0, 5) + run(n, 0, 200) + lines(5, 10) + run(m, 0, 200) + lines(10, 100) << 2;
        QString everyThird;
        for (int i = 0; i < 60; ++i)
            everyThird +=
                QStringLiteral("%1 %2\n").arg(i % 3 == 2 ? n : QStringLiteral("line")).arg(i);
        QTest::newRow("closer than the context") << lines(0, 60) << everyThird << 20;
        QTest::newRow("at both ends")
            << lines(0, 50) << QStringLiteral("first\n") + lines(1, 50) + m << 2;
        QTest::newRow("short texts") << lines(0, 8) << lines(0, 3) + lines(4, 8) << 1;
    }

    // Top and then Next, Next, ... visit every difference in order, with the panes where the
    // buttons put that difference; Btm and then Prev, Prev, ... visit them in reverse. Next at the
    // last and Prev at the first stay there.
    void everyDifferenceIsVisitedInOrder()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, count);
        ComparisonWindow win;
        openQuiet(win);
        win.compareTexts(a, b);
        const std::vector<KestDiff::Difference> diffs = win.differences();
        QCOMPARE(int(diffs.size()), count);
        // Empty when the panes stand where the buttons put difference i.
        auto misplaced = [&](int i) {
            const KestDiff::Difference &d = diffs[static_cast<size_t>(i)];
            const int left = win.pane(0)->topLine();
            const int right = win.pane(1)->topLine();
            if (left == expectedTop(win.pane(0), d.DeletedStart()) &&
                right == expectedTop(win.pane(1), d.AddedStart()) &&
                win.navigator().currentDifference() == i)
                return QString();
            return QStringLiteral("difference %1: top lines %2 and %3, current difference %4")
                .arg(i)
                .arg(left)
                .arg(right)
                .arg(win.navigator().currentDifference());
        };
        press(win, "topButton");
        for (int i = 0; i < count; ++i) {
            press(win, "nextButton");
            QVERIFY2(misplaced(i).isEmpty(), qPrintable(QStringLiteral("Next to ") + misplaced(i)));
        }
        press(win, "nextButton");
        QVERIFY2(misplaced(count - 1).isEmpty(), qPrintable(misplaced(count - 1)));

        press(win, "bottomButton");
        for (int i = count - 1; i >= 0; --i) {
            press(win, "prevButton");
            QVERIFY2(misplaced(i).isEmpty(), qPrintable(QStringLiteral("Prev to ") + misplaced(i)));
        }
        press(win, "prevButton");
        QVERIFY2(misplaced(0).isEmpty(), qPrintable(misplaced(0)));
    }

    // The current difference holds while the panes stand where the buttons put them. Scrolling a
    // pane, or a new result, forgets it; Next then chooses from the left pane's top line again.
    void scrollingOrANewResultForgetsTheCurrentDifference()
    {
        ComparisonWindow win;
        openQuiet(win);
        win.compareTexts(numberedLines(200), threeChangesOf200Lines());
        QSignalSpy changes(&win.navigator(), &DifferenceNavigator::currentDifferenceChanged);
        QCOMPARE(win.navigator().currentDifference(), -1);

        press(win, "nextButton");
        QCOMPARE(win.navigator().currentDifference(), 1);
        press(win, "prevButton");
        QCOMPARE(win.navigator().currentDifference(), 0);
        press(win, "prevButton"); // the panes do not move: still the first
        QCOMPARE(win.navigator().currentDifference(), 0);
        QCOMPARE(changes.size(), 2);

        win.pane(1)->verticalScrollBar()->setValue(120);
        QCOMPARE(win.navigator().currentDifference(), -1);
        QCOMPARE(changes.size(), 3);
        press(win, "nextButton"); // from the left pane's top line 0, passing over line 5
        verifyTops(win, 30, 34);
        QCOMPARE(win.navigator().currentDifference(), 1);

        win.navigator().scrollBoth(100);
        QCOMPARE(win.navigator().currentDifference(), -1);
        press(win, "prevButton"); // the last difference above the left pane's 130 - 10
        verifyTops(win, 80, 87);
        QCOMPARE(win.navigator().currentDifference(), 2);

        press(win, "topButton");
        QCOMPARE(win.navigator().currentDifference(), -1);
        press(win, "nextButton");
        QCOMPARE(win.navigator().currentDifference(), 0);
        win.compareTexts(numberedLines(200), threeChangesOf200Lines() + QStringLiteral("\nend"));
        QCOMPARE(win.navigator().currentDifference(), -1);
        const QList<int> expected{1, 0, -1, 1, -1, 2, -1, 0, -1};
        QList<int> emitted;
        for (const QList<QVariant> &args : changes)
            emitted << args.at(0).toInt();
        QCOMPARE(emitted, expected);
    }

    // Only the left pane's position chooses the difference.
    void theRightPanePlaysNoPartInTheChoice()
    {
        ComparisonWindow win;
        openQuiet(win);
        win.compareTexts(numberedLines(200), threeChangesOf200Lines());
        win.pane(0)->setTopLine(31);
        win.pane(1)->setTopLine(150);
        press(win, "nextButton");
        verifyTops(win, 80, 87);
    }

    void withoutDifferencesNextAndPrevGoToTheEnds()
    {
        ComparisonWindow win;
        openQuiet(win);
        win.compareTexts(numberedLines(100), numberedLines(100));
        press(win, "nextButton");
        QVERIFY(maximal(win.pane(0)));
        QVERIFY(maximal(win.pane(1)));
        QVERIFY(win.pane(0)->topLine() > 70);
        press(win, "prevButton");
        verifyTops(win, 0, 0);
    }

    void topAndBtmShowEachPanesOwnEnds()
    {
        ComparisonWindow win;
        openQuiet(win);
        win.compareTexts(numberedLines(60), numberedLines(300));
        press(win, "bottomButton");
        QVERIFY(maximal(win.pane(0)));
        QVERIFY(maximal(win.pane(1)));
        QVERIFY(win.pane(1)->topLine() > win.pane(0)->topLine() + 200);
        press(win, "topButton");
        verifyTops(win, 0, 0);
    }

    // One notch down moves both panes by the platform's lines per notch, from where each stands;
    // the pane at its end stays there, and the event is left unconsumed.
    void wheelOverTheStripMovesBothPanes()
    {
        ComparisonWindow win;
        openQuiet(win);
        win.compareTexts(numberedLines(300), numberedLines(100));
        win.pane(0)->setTopLine(10);
        win.pane(1)->setTopLine(1000);
        const int endOfB = win.pane(1)->topLine();
        const int notch = QApplication::wheelScrollLines();

        QWheelEvent down(QPointF(30, 200), win.canvas()->mapToGlobal(QPointF(30, 200)), QPoint(),
                         QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(win.canvas(), &down);
        QVERIFY(!down.isAccepted());
        verifyTops(win, 10 + notch, endOfB);

        QWheelEvent up(QPointF(30, 200), win.canvas()->mapToGlobal(QPointF(30, 200)), QPoint(),
                       QPoint(0, 240), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(win.canvas(), &up);
        verifyTops(win, 10 - notch, endOfB - 2 * notch);

        win.navigator().scrollBoth(-2);
        verifyTops(win, 10 - notch - 2, endOfB - 2 * notch - 2);
    }
};

TANDOR_TEST_MAIN(tst_navigation)
#include "tst_navigation.moc"
