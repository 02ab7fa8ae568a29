// The navigator on its own, over two panes and their marks, without the window: where Next,
// Prev, Top and Btm take the panes, which difference is current, and what a new result, an
// out-of-date result and the user's own scrolling do to the place the buttons left.

#include "ComparisonWindow.h"
#include "compare_window/DifferenceNavigator.h"
#include "compare_window/PaneMarks.h"
#include "compare_window/TextPane.h"

#include <QHBoxLayout>
#include <QSignalSpy>
#include <QTest>

#include <vector>

using namespace Tandor;
using KestDiff::Difference;

namespace {

// The three differences of threeChangesOf200Lines(): lines 5, 40 and 90 of A changed into 5-9,
// 44-47 and 97 of B.
const std::vector<Difference> threeChanges{{5, 5, 5, 9}, {40, 40, 44, 47}, {90, 90, 97, 97}};

struct Panes
{
    QWidget host;
    std::array<TextPane *, 2> panes{new TextPane(0, &host), new TextPane(1, &host)};
    PaneMarks marks{panes[0], panes[1]};
    bool together = false;
    DifferenceNavigator navigator{panes, marks, [this] { return together; }};

    Panes()
    {
        auto *layout = new QHBoxLayout(&host);
        for (TextPane *pane : panes)
            layout->addWidget(pane);
        host.resize(600, 300);
        panes[0]->setText(numberedLines(200));
        panes[1]->setText(threeChangesOf200Lines());
        host.show();
        navigator.setDifferences(threeChanges);
    }
    int current() const { return navigator.currentDifference(); }
};

} // namespace

class tst_difference_navigator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void topThenNextVisitsEveryDifference()
    {
        Panes p;
        QSignalSpy changes(&p.navigator, &DifferenceNavigator::currentDifferenceChanged);
        p.navigator.toTop();
        QCOMPARE(p.current(), -1);
        for (int i = 0; i < 3; ++i) {
            p.navigator.next();
            QCOMPARE(p.current(), i);
            // Each pane stands a little above the block's start in its own text.
            QVERIFY(p.panes[0]->topLine() <= threeChanges[size_t(i)].DeletedStart());
            QVERIFY(p.panes[1]->topLine() <= threeChanges[size_t(i)].AddedStart());
        }
        p.navigator.next();
        QCOMPARE(p.current(), 2);
        QCOMPARE(changes.count(), 3);

        p.navigator.toBottom();
        QCOMPARE(p.current(), -1);
        for (int i = 2; i >= 0; --i) {
            p.navigator.previous();
            QCOMPARE(p.current(), i);
        }
    }

    // A scroll of the user's forgets the place: the next press chooses from the left pane's top.
    void scrollingForgetsThePlace()
    {
        Panes p;
        p.navigator.toTop();
        p.navigator.next();
        QCOMPARE(p.current(), 0);
        p.panes[0]->setTopLine(60);
        QCOMPARE(p.current(), -1);
        p.navigator.next();
        QCOMPARE(p.current(), 2);
        p.panes[0]->setTopLine(60);
        p.navigator.previous();
        QCOMPARE(p.current(), 1);
    }

    // Out of date, there is no current difference and Next does not move the panes; the place
    // Btm left holds for the next result, any other place is forgotten.
    void resultsOutOfDateAndNew()
    {
        Panes p;
        p.navigator.toTop();
        p.navigator.next();
        p.navigator.setOutOfDate(true);
        QCOMPARE(p.current(), -1);
        const int top = p.panes[0]->topLine();
        p.navigator.next();
        QCOMPARE(p.panes[0]->topLine(), top);
        p.navigator.setDifferences(threeChanges);
        p.navigator.setOutOfDate(false);
        QCOMPARE(p.current(), -1);

        p.navigator.toBottom();
        p.navigator.setDifferences({threeChanges[0], threeChanges[1]});
        p.navigator.previous();
        QCOMPARE(p.current(), 1);
    }

    // The wheel over the strip moves both panes, or only the left one when the right one follows
    // it by itself.
    void scrollBoth()
    {
        Panes p;
        p.navigator.scrollBoth(10);
        QCOMPARE(p.panes[0]->topLine(), 10);
        QCOMPARE(p.panes[1]->topLine(), 10);
        p.together = true;
        p.navigator.scrollBoth(5);
        QCOMPARE(p.panes[0]->topLine(), 15);
        QCOMPARE(p.panes[1]->topLine(), 10);
    }
};

QTEST_MAIN(tst_difference_navigator)
#include "tst_difference_navigator.moc"
