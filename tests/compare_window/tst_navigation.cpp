// Navigation: the four buttons and the wheel over the strip move both panes.

#include "AppTestMain.h"
#include "ComparisonWindow.h"
#include "widgets/ModeTimer.h"

#include <QApplication>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace Tandor;

namespace {

// Texts of 200 and 207 lines whose differences start at lines 5, 40, 90 of A and 5, 44, 97 of B:
// line 5 of A becomes five lines, line 40 four lines, line 90 one line.
QString textB()
{
    QString b = numberedLines(200);
    b.replace(QStringLiteral("line 5\n"), QStringLiteral("b1\nb2\nb3\nb4\nb5\n"));
    b.replace(QStringLiteral("line 40\n"), QStringLiteral("c1\nc2\nc3\nc4\n"));
    b.replace(QStringLiteral("line 90\n"), QStringLiteral("d1\n"));
    return b;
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
        win.pollTimer()->setMode(ModeTimer::Off);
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
        win.compareTexts(numberedLines(200), textB());
        QCOMPARE(win.blockStartsA(), (std::vector<int32_t>{5, 40, 90}));
        QCOMPARE(win.blockStartsB(), (std::vector<int32_t>{5, 44, 97}));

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

    // Only the left pane's position chooses the difference.
    void theRightPanePlaysNoPartInTheChoice()
    {
        ComparisonWindow win;
        openQuiet(win);
        win.compareTexts(numberedLines(200), textB());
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

        win.scrollBothPanes(-2);
        verifyTops(win, 10 - notch - 2, endOfB - 2 * notch - 2);
    }
};

TANDOR_TEST_MAIN(tst_navigation)
#include "tst_navigation.moc"
