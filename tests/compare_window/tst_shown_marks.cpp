// The marks the View menu shows, on their own over two panes, their marks, the strip and the
// navigator, without the window: the current difference framed as the navigator moves, line
// marks and line numbers turned off and on, and the View items showing each state.

#include "ComparisonWindow.h"
#include "compare_window/ConnectorStrip.h"
#include "compare_window/DifferenceNavigator.h"
#include "compare_window/PaneMarks.h"
#include "compare_window/ShownMarks.h"
#include "compare_window/TextPane.h"
#include "compare_window/ViewOptions.h"

#include <QAction>
#include <QHBoxLayout>
#include <QTest>

#include <set>
#include <utility>
#include <vector>

using namespace Tandor;
using KestDiff::Difference;
using Mark = ShownMarks::Mark;

namespace {

// The three differences of threeChangesOf200Lines(): lines 5, 40 and 90 of A changed into 5-9,
// 44-47 and 97 of B.
const std::vector<Difference> threeChanges{{5, 5, 5, 9}, {40, 40, 44, 47}, {90, 90, 97, 97}};

struct Frame
{
    QWidget host;
    std::array<TextPane *, 2> panes{new TextPane(0, &host), new TextPane(1, &host)};
    ConnectorStrip *strip = new ConnectorStrip(&host);
    PaneMarks marks{panes[0], panes[1]};
    DifferenceNavigator navigator{panes, marks, [] { return false; }};
    ViewOptions items;
    ShownMarks shown{panes, marks, *strip, navigator, items};

    Frame()
    {
        auto *layout = new QHBoxLayout(&host);
        layout->addWidget(panes[0]);
        layout->addWidget(strip);
        layout->addWidget(panes[1]);
        strip->setFixedWidth(60);
        strip->setPanes(panes[0], panes[1]);
        host.resize(660, 300);
        panes[0]->setText(numberedLines(200));
        panes[1]->setText(threeChangesOf200Lines());
        host.show();
        const auto differences = std::make_shared<const std::vector<Difference>>(threeChanges);
        strip->setDifferences(differences);
        marks.setDifferences(differences);
        navigator.setDifferences(threeChanges);
    }
    QAction *item(const char *name) const
    {
        return items.menuItems().at(QString::fromLatin1(name));
    }
};

std::set<std::pair<int, int>> framesOf(const TextPane *pane)
{
    std::set<std::pair<int, int>> frames;
    for (const TextPane::LineFrame &f : pane->lineFrames())
        frames.insert({f.firstLine, f.lastLine});
    return frames;
}

using Frames = std::set<std::pair<int, int>>;

} // namespace

class tst_shown_marks : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The frame follows the navigator; with line marks off there is none, wherever the navigator
    // goes, and turned on again it stands at the difference the navigator reached meanwhile.
    void theCurrentDifferenceFollowsTheNavigator()
    {
        Frame f;
        QVERIFY(framesOf(f.panes[0]).empty());
        f.navigator.toTop();
        f.navigator.next();
        QCOMPARE(framesOf(f.panes[0]), (Frames{{5, 5}}));
        QCOMPARE(framesOf(f.panes[1]), (Frames{{5, 9}}));
        f.navigator.next();
        QCOMPARE(framesOf(f.panes[0]), (Frames{{40, 40}}));

        f.shown.setShown(Mark::Lines, false);
        QVERIFY(!f.shown.isShown(Mark::Lines));
        QVERIFY(!f.item("ViewLineMarks")->isChecked());
        QVERIFY(framesOf(f.panes[0]).empty());
        f.navigator.next();
        QVERIFY(framesOf(f.panes[0]).empty());

        f.shown.toggle(Mark::Lines);
        QVERIFY(f.item("ViewLineMarks")->isChecked());
        QCOMPARE(framesOf(f.panes[0]), (Frames{{90, 90}}));
        f.navigator.toBottom();
        QVERIFY(framesOf(f.panes[0]).empty());
    }

    // Each mark has its own item; line numbers come and go in both panes at once.
    void eachMarkWithItsItem()
    {
        Frame f;
        const std::pair<Mark, const char *> marks[] = {{Mark::Lines, "ViewLineMarks"},
                                                       {Mark::Characters, "ViewCharacterMarks"},
                                                       {Mark::LineNumbers, "ViewLineNumbers"}};
        for (const auto &[mark, name] : marks) {
            QVERIFY(f.shown.isShown(mark));
            QVERIFY(f.item(name)->isChecked());
        }
        for (const auto &[mark, name] : marks) {
            f.shown.toggle(mark);
            for (const auto &[other, otherName] : marks) {
                QCOMPARE(f.shown.isShown(other), other != mark);
                QCOMPARE(f.item(otherName)->isChecked(), other != mark);
            }
            for (TextPane *pane : f.panes) {
                QCOMPARE(pane->lineNumbersShown(), mark != Mark::LineNumbers);
                QCOMPARE(pane->gutterWidth() > 0, mark != Mark::LineNumbers);
            }
            f.shown.toggle(mark);
        }
    }
};

QTEST_MAIN(tst_shown_marks)
#include "tst_shown_marks.moc"
