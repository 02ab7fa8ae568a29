// The wayfinding on its own, over two panes, their comparison and navigator, without the window:
// the counter following the comparison and the current difference, the one pane Find and Go to
// Line act on, and "Scroll panes together" with its View item.

#include "ComparisonWindow.h"
#include "compare_window/DifferenceCounter.h"
#include "compare_window/DifferenceNavigator.h"
#include "compare_window/FindBar.h"
#include "compare_window/GoToLineDialog.h"
#include "compare_window/PairComparison.h"
#include "compare_window/PaneMarks.h"
#include "compare_window/TextPane.h"
#include "compare_window/ViewOptions.h"
#include "compare_window/Wayfinding.h"
#include "widgets/EdgeLocks.h"
#include "widgets/ModeTimer.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QTest>

using namespace Tandor;

namespace {

// The window's parts the wayfinding is handed, wired as the window wires them: the navigator
// follows the comparison's state and results before the wayfinding does.
struct Frame
{
    QWidget window;
    QWidget *background = new QWidget(&window);
    std::array<TextPane *, 2> panes{new TextPane(0, background), new TextPane(1, background)};
    QLineEdit *elsewhere = new QLineEdit(&window);
    QStatusBar *statusLine = new QStatusBar(&window);
    EdgeLocks locks{&window, QSize(672, 500)};
    PairComparison comparison{{panes[0], panes[1]}};
    PaneMarks marks{panes[0], panes[1]};
    Wayfinding *wayfinding = nullptr;
    DifferenceNavigator navigator{panes, marks,
                                  [this] { return wayfinding && wayfinding->scrollsTogether(); }};
    ViewOptions items;

    Frame()
    {
        window.resize(672, 520);
        background->setGeometry(2, 2, 668, 496);
        panes[0]->setGeometry(18, 57, 287, 402);
        panes[1]->setGeometry(363, 57, 287, 402);
        elsewhere->setGeometry(2, 0, 100, 2);
        statusLine->setGeometry(0, 500, 672, 20);
        comparison.pollTimer()->setMode(ModeTimer::Off);
        QObject::connect(&comparison, &PairComparison::stateChanged, &navigator,
                         [this] { navigator.setOutOfDate(comparison.isResultOutOfDate()); });
        QObject::connect(&comparison, &PairComparison::resultApplied, &navigator,
                         [this] { navigator.setDifferences(*comparison.differences()); });
        wayfinding = new Wayfinding(panes, comparison, navigator, items, background, locks,
                                    statusLine, &window);
    }

    void compareTexts(const QString &a, const QString &b)
    {
        panes[0]->setText(a);
        panes[1]->setText(b);
        comparison.quietPeriodTimer()->setMode(ModeTimer::Off);
        comparison.poll();
    }
    bool openActive()
    {
        window.show();
        window.activateWindow();
        return QTest::qWaitForWindowActive(&window);
    }
    QString count() const
    {
        return statusLine->findChild<QLabel *>(QStringLiteral("differenceCounter"))->text();
    }
    GoToLineDialog *dialog() const
    {
        return window.findChild<GoToLineDialog *>(QStringLiteral("goToLineDialog"));
    }
};

QString countText(DifferenceCounter::Result result, int count, int current)
{
    return DifferenceCounter::textFor(result, count, current);
}

} // namespace

class tst_wayfinding : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The count follows each change of the comparison's state and of the current difference.
    void countFollowsTheComparison()
    {
        using Result = DifferenceCounter::Result;
        Frame f;
        QVERIFY(f.openActive());
        f.compareTexts(numberedLines(200), threeChangesOf200Lines());
        QCOMPARE(f.count(), countText(Result::Current, 3, -1));
        f.navigator.toTop();
        f.navigator.next();
        f.navigator.next();
        QCOMPARE(f.count(), countText(Result::Current, 3, 1));

        f.panes[1]->setText(numberedLines(200));
        QCOMPARE(f.count(), countText(Result::Comparing, 0, -1));
        f.wayfinding->showAwaited(QStringLiteral("fifo"));
        QVERIFY(f.count().contains(QStringLiteral("fifo")));
        f.wayfinding->showAwaited(QString());
        QCOMPARE(f.count(), countText(Result::Comparing, 0, -1));
        f.comparison.setForegroundLimit(0);
        f.comparison.quietPeriodTimer()->setMode(ModeTimer::Off);
        f.comparison.poll();
        QVERIFY(f.comparison.isComparing());
        f.comparison.stopComparison();
        QCOMPARE(f.count(), countText(Result::Stopped, 0, -1));

        f.comparison.setForegroundLimit(1 << 30);
        f.compareTexts(numberedLines(200), numberedLines(200));
        QCOMPARE(f.count(), countText(Result::Current, 0, -1));
    }

    // Find and Go to Line act on the pane that has the focus, or last had it; the line chosen goes
    // to the pane the dialog asked about, wherever the focus has gone meanwhile.
    void onePaneForFindAndGoToLine()
    {
        Frame f;
        QVERIFY(f.openActive());
        f.compareTexts(numberedLines(200), numberedLines(300, QStringLiteral("b")));
        f.panes[1]->setFocus();
        f.elsewhere->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.elsewhere);

        f.wayfinding->openFind();
        QVERIFY(f.wayfinding->findBar(1)->isVisible());
        QVERIFY(f.wayfinding->findBar(0)->isHidden());
        f.wayfinding->findBar(1)->close();
        f.elsewhere->setFocus();

        f.wayfinding->askForLine();
        GoToLineDialog *ask = f.dialog();
        QTRY_VERIFY(ask->isVisible());
        QVERIFY(ask->findChild<QLabel *>(QStringLiteral("goToLinePrompt"))
                    ->text()
                    .contains(QStringLiteral("text B")));
        // The answer comes with pane A named by the focus.
        ask->hide();
        f.window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&f.window));
        f.panes[0]->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), f.panes[0]);
        ask->input()->setText(QStringLiteral("250"));
        ask->accept();
        QCOMPARE(f.panes[1]->store().lineAt(f.panes[1]->caret()), 249);
        QVERIFY(f.panes[1]->topLine() > 0);
        QCOMPARE(f.panes[0]->caret(), 0);
        QCOMPARE(f.panes[0]->topLine(), 0);
    }

    // The View item shows the state; while on, the right pane follows the left.
    void scrollTogetherShowsInItsItem()
    {
        Frame f;
        QVERIFY(f.openActive());
        f.compareTexts(numberedLines(200), threeChangesOf200Lines());
        QAction *item = f.items.menuItems().at(QStringLiteral("ViewScrollTogether"));
        QVERIFY(!item->isChecked());
        f.panes[0]->setTopLine(50);
        QCOMPARE(f.panes[1]->topLine(), 0);

        f.wayfinding->setScrollTogether(true);
        QVERIFY(item->isChecked());
        QVERIFY(f.wayfinding->scrollsTogether());
        f.panes[0]->setTopLine(100);
        // Lines 5 and 40 of A became five and four lines of B.
        QCOMPARE(f.panes[1]->topLine(), 107);

        f.wayfinding->setScrollTogether(false);
        QVERIFY(!item->isChecked());
        f.panes[0]->setTopLine(60);
        QCOMPARE(f.panes[1]->topLine(), 107);
    }
};

QTEST_MAIN(tst_wayfinding)
#include "tst_wayfinding.moc"
