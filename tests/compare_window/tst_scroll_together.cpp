// "Scroll panes together": the lines side by side at the panes' tops correspond.

#include "AppTestMain.h"
#include "ComparisonWindow.h"
#include "compare_window/ScrollTogether.h"
#include "widgets/ModeTimer.h"

#include <QAction>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

using namespace Tandor;
using KestDiff::Difference;

namespace {

// Lines 0-9 equal; A 10-13 changed into B 10-11; A 14-19 = B 12-17; A 20-24 deleted (before B's
// 18); A 25-29 = B 18-22; B 23-32 added (before A's 30); A 30-399 = B 33-402.
const std::vector<Difference> &blocks()
{
    static const std::vector<Difference> list{{10, 13, 10, 11}, {20, 24, 18, -1}, {30, -1, 23, 32}};
    return list;
}

std::pair<QString, QString> pairWithBlocks()
{
    QStringList a;
    QStringList b;
    for (int i = 0; i < 400; ++i)
        a << QStringLiteral("line %1").arg(i);
    for (int i = 0; i < 400; ++i) {
        if (i == 10 || i == 11)
            b << QStringLiteral("changed %1").arg(i);
        else if (i == 30)
            for (int k = 0; k < 10; ++k)
                b << QStringLiteral("added %1").arg(k);
        if ((i >= 10 && i <= 13) || (i >= 20 && i <= 24))
            continue;
        b << QStringLiteral("line %1").arg(i);
    }
    return {a.join(QLatin1Char('\n')), b.join(QLatin1Char('\n'))};
}

} // namespace

class tst_scroll_together : public QObject
{
    Q_OBJECT

private:
    static void openCompared(ComparisonWindow &win)
    {
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        const auto [a, b] = pairWithBlocks();
        win.compareTexts(a, b);
        QCOMPARE(win.differences(), blocks());
    }

    static int maxTop(ComparisonWindow &win, int index)
    {
        return win.pane(index)->verticalScrollBar()->maximum();
    }

private Q_SLOTS:
    void correspondingLine_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("expected");
        QTest::newRow("A, before the first block") << 0 << 5 << 5;
        QTest::newRow("A, first line of a changed block") << 0 << 10 << 10;
        QTest::newRow("A, inside a changed block, in proportion") << 0 << 12 << 11;
        QTest::newRow("A, after a changed block") << 0 << 14 << 12;
        QTest::newRow("A, inside a deleted block") << 0 << 22 << 18;
        QTest::newRow("A, after a deleted block") << 0 << 25 << 18;
        QTest::newRow("A, where lines were added") << 0 << 30 << 33;
        QTest::newRow("A, far below") << 0 << 399 << 402;
        QTest::newRow("A, past its end") << 0 << 450 << 453;
        QTest::newRow("B, inside a changed block") << 1 << 11 << 12;
        QTest::newRow("B, where lines were deleted") << 1 << 18 << 25;
        QTest::newRow("B, inside an added block") << 1 << 27 << 30;
        QTest::newRow("B, after an added block") << 1 << 33 << 30;
        QTest::newRow("B, far below") << 1 << 402 << 399;
    }
    void correspondingLine()
    {
        QFETCH(int, from);
        QFETCH(int, line);
        QFETCH(int, expected);
        QCOMPARE(ScrollTogether::correspondingLine(blocks(), line, from), expected);
    }

    // A pane scrolled through the blocks takes the other to the corresponding top line; at both
    // ends the other pane goes as far as it can.
    void thePanesScrollTogether_data()
    {
        QTest::addColumn<int>("moved");
        QTest::addColumn<int>("top");
        QTest::addColumn<int>("otherTop");
        QTest::newRow("A, equal stretch") << 0 << 5 << 5;
        QTest::newRow("A, over a changed block") << 0 << 12 << 11;
        QTest::newRow("A, in a deleted block") << 0 << 23 << 18;
        QTest::newRow("A, where lines were added") << 0 << 30 << 33;
        QTest::newRow("A, far on") << 0 << 200 << 203;
        QTest::newRow("A, at its end") << 0 << -1 << -1;
        QTest::newRow("A, back at the start") << 0 << 0 << 0;
        QTest::newRow("B, where lines were deleted") << 1 << 18 << 25;
        QTest::newRow("B, in an added block") << 1 << 28 << 30;
        QTest::newRow("B, far on") << 1 << 300 << 297;
        QTest::newRow("B, at its end") << 1 << -1 << -1;
    }
    void thePanesScrollTogether()
    {
        QFETCH(int, moved);
        QFETCH(int, top);
        QFETCH(int, otherTop);
        ComparisonWindow win;
        openCompared(win);
        QAction *item = win.menuBar()->findChild<QAction *>(QStringLiteral("ViewScrollTogether"));
        QVERIFY(!item->isChecked());
        QVERIFY(!win.wayfinding().scrollsTogether());
        item->trigger();
        QVERIFY(item->isChecked());
        QVERIFY(win.wayfinding().scrollsTogether());

        // Scrolled far away first, so that every row's move is a real one.
        win.pane(moved)->setTopLine(150);
        const int other = 1 - moved;
        win.pane(moved)->verticalScrollBar()->setValue(top < 0 ? maxTop(win, moved) : top);
        QCOMPARE(win.pane(other)->topLine(),
                 otherTop < 0 ? maxTop(win, other) : std::min(otherTop, maxTop(win, other)));
        // The strip is drawn for the panes where they are now.
        win.comparison().poll();
        QVERIFY(!win.canvas()->backdrop().isNull());
    }

    // Off (as a new window has it) the panes scroll alone; on, the buttons still step as they do,
    // and the wheel over the strip moves the left pane with the right following.
    void offAloneAndTheButtonsUnchanged()
    {
        ComparisonWindow win;
        openCompared(win);
        win.pane(0)->setTopLine(100);
        QCOMPARE(win.pane(1)->topLine(), 0);

        win.wayfinding().setScrollTogether(true);
        QCOMPARE(win.pane(1)->topLine(), 103);
        win.button("topButton")->click();
        win.button("nextButton")->click();
        win.button("nextButton")->click();
        const int context = win.pane(0)->height() / 40;
        QCOMPARE(win.pane(0)->topLine(), std::max(0, 20 - context));
        QCOMPARE(win.pane(1)->topLine(), std::max(0, 18 - context));
        QCOMPARE(win.navigator().currentDifference(), 1);

        win.navigator().scrollBoth(150);
        QCOMPARE(win.pane(1)->topLine(),
                 ScrollTogether::correspondingLine(blocks(), win.pane(0)->topLine(), 0));

        win.wayfinding().setScrollTogether(false);
        win.pane(1)->setTopLine(10);
        QCOMPARE(win.pane(0)->topLine(), std::max(0, 20 - context) + 150);
    }

    // Through a result gone out of date (typing in A) the other pane moves line for line.
    void outOfDateMovesLineForLine()
    {
        ComparisonWindow win;
        openCompared(win);
        win.wayfinding().setScrollTogether(true);
        win.pane(0)->setTopLine(40);
        QCOMPARE(win.pane(1)->topLine(), 43);
        win.pane(0)->setCaret(win.pane(0)->lineStart(45));
        QTest::keyClicks(win.pane(0), QStringLiteral("z"));
        QCOMPARE(win.pane(0)->topLine(), 40);
        QVERIFY(win.comparison().isResultOutOfDate());
        win.pane(0)->setTopLine(10);
        QCOMPARE(win.pane(1)->topLine(), 13);
    }
};

TANDOR_TEST_MAIN(tst_scroll_together)
#include "tst_scroll_together.moc"
