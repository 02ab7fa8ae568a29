// What shows where the differences are: the counter in the status line and the overview maps.

#include "AppTestMain.h"
#include "ComparisonWindow.h"
#include "compare_window/OverviewMap.h"
#include "widgets/ModeTimer.h"

#include <QApplication>
#include <QLabel>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTest>
#include <QWheelEvent>

#include <set>

using namespace Tandor;

namespace {

const QColor kSame(153, 204, 255);
const QColor kDifferent(255, 204, 0);
const QColor kNotCompared(204, 204, 204);

// A pair of 100,000 lines (B has as many plus the insertions less the deletions) with every kind
// of block spread over the whole texts: changed lines, blocks deleted from A, blocks added to B,
// one-line blocks next to each other in one bucket, and blocks at both ends.
std::pair<QString, QString> bigPair()
{
    QStringList a;
    QStringList b;
    for (int i = 0; i < 100000; ++i) {
        const QString line = QStringLiteral("line %1").arg(i);
        a << line;
        const int kind = i % 997;
        if (i == 0 || i == 99999 || kind == 13) {
            b << QStringLiteral("changed %1").arg(i);
        } else if (kind == 500) {
            // Deleted from A: B skips the line.
        } else if (kind == 700) {
            b << line;
            for (int k = 0; k < 40; ++k)
                b << QStringLiteral("added %1 %2").arg(i).arg(k);
        } else if (i % 24989 == 3 || i % 24989 == 5) {
            b << QStringLiteral("near %1").arg(i);
        } else {
            b << line;
        }
    }
    return {a.join(QLatin1Char('\n')), b.join(QLatin1Char('\n'))};
}

} // namespace

class tst_overview : public QObject
{
    Q_OBJECT

private:
    static QLabel *counter(ComparisonWindow &win)
    {
        return win.findChild<QLabel *>(QStringLiteral("differenceCounter"));
    }

    static OverviewMap *map(ComparisonWindow &win, int index)
    {
        return win.findChild<OverviewMap *>(QStringLiteral("overviewMap%1").arg(index));
    }

    // The rows of the map's track that hold a difference's colour, read from its picture.
    static std::set<int> colouredRows(OverviewMap *m, const QColor &colour)
    {
        std::set<int> rows;
        const QImage &picture = m->picture();
        for (int y = 0; y < picture.height(); ++y) {
            if (picture.pixelColor(picture.width() / 2, y) == colour)
                rows.insert(y);
        }
        return rows;
    }

private Q_SLOTS:
    // The counter sits in the status line, below the content area, over no control.
    void counterFollowsComparisonsEditsAndSteps()
    {
        ComparisonWindow win;
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        QLabel *count = counter(win);
        QVERIFY(count);
        QVERIFY(win.statusBar()->isAncestorOf(count));
        QVERIFY(count->isVisible());
        QVERIFY(!win.centralWidget()->geometry().intersects(win.statusBar()->geometry()));

        win.compareTexts(numberedLines(200), threeChangesOf200Lines());
        QCOMPARE(count->text(), QStringLiteral("3 differences"));
        const std::pair<const char *, const char *> steps[] = {
            {"topButton", "3 differences"},      {"nextButton", "difference 1 of 3"},
            {"nextButton", "difference 2 of 3"}, {"nextButton", "difference 3 of 3"},
            {"nextButton", "difference 3 of 3"}, {"prevButton", "difference 2 of 3"},
            {"topButton", "3 differences"},      {"nextButton", "difference 1 of 3"},
            {"bottomButton", "3 differences"},   {"prevButton", "difference 3 of 3"},
        };
        for (const auto &[button, text] : steps) {
            win.button(button)->click();
            QCOMPARE(count->text(), QString::fromLatin1(text));
        }
        // Scrolling away from the difference leaves none current.
        win.pane(1)->setTopLine(3);
        QCOMPARE(count->text(), QStringLiteral("3 differences"));

        // An edit: nothing is counted until the texts are compared again.
        win.pane(0)->setCaret(0);
        QTest::keyClicks(win.pane(0), QStringLiteral("x"));
        QCOMPARE(count->text(), QStringLiteral("comparing\u2026"));
        win.comparison().quietPeriodTimer()->setMode(ModeTimer::Off);
        win.comparison().poll();
        QCOMPARE(count->text(), QStringLiteral("4 differences"));

        win.compareTexts(numberedLines(20), numberedLines(20));
        QCOMPARE(count->text(), QStringLiteral("no differences"));
        win.compareTexts(numberedLines(20), numberedLines(19));
        QCOMPARE(count->text(), QStringLiteral("1 difference"));
        win.button("nextButton")->click();
        QCOMPARE(count->text(), QStringLiteral("difference 1 of 1"));
    }

    // A comparison in the background says nothing of the old result; stopped, it says so.
    void counterWhileComparingInTheBackground()
    {
        ComparisonWindow win;
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        win.compareTexts(numberedLines(200), threeChangesOf200Lines());
        win.button("topButton")->click();
        win.button("nextButton")->click();
        QLabel *count = counter(win);
        QCOMPARE(count->text(), QStringLiteral("difference 1 of 3"));

        win.comparison().setForegroundLimit(0);
        win.compareTexts(numberedLines(300), numberedLines(299));
        QVERIFY(win.comparison().isComparing());
        QCOMPARE(count->text(), QStringLiteral("comparing\u2026"));
        win.comparison().stopComparison();
        QCOMPARE(count->text(), QStringLiteral("not compared"));
        win.pane(0)->setText(numberedLines(300));
        win.comparison().quietPeriodTimer()->setMode(ModeTimer::Off);
        win.comparison().poll();
        QCOMPARE(count->text(), QStringLiteral("comparing\u2026"));
        QTRY_VERIFY(!win.comparison().isResultOutOfDate());
        QCOMPARE(count->text(), QStringLiteral("1 difference"));
    }

    // Every difference of a 100,000-line pair colours the bucket rows of its lines in each map,
    // and no other row is coloured: the rows expected are worked out from the line numbers alone.
    void mapDrawsEveryDifferenceInItsBucket()
    {
        ComparisonWindow win;
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        win.comparison().setForegroundLimit(1 << 30);
        const auto [a, b] = bigPair();
        win.compareTexts(a, b);
        const std::vector<KestDiff::Difference> diffs = win.differences();
        QVERIFY(diffs.size() > 300);
        for (int side = 0; side < 2; ++side) {
            OverviewMap *m = map(win, side);
            QVERIFY(m && m->isVisible());
            const int track = m->height() - 2;
            const int lines = win.pane(side)->lineCount();
            std::set<int> expected;
            for (const KestDiff::Difference &d : diffs) {
                const int start = side == 0 ? d.DeletedStart() : d.AddedStart();
                const int count = side == 0 ? d.DeletedCount() : d.AddedCount();
                const int first = std::min(int(int64_t(start) * track / lines), track - 1);
                const int last =
                    count == 0 ? first
                               : std::max(first, int(int64_t(start + count) * track / lines) - 1);
                for (int row = first; row <= last; ++row)
                    expected.insert(row + 1);
            }
            QCOMPARE(colouredRows(m, kDifferent), expected);
            // The first and last lines changed: the track's first and last rows.
            QVERIFY(expected.count(1) && expected.count(track));
        }
    }

    // Out of date, the map shows no differences; the current difference is drawn over the others.
    void mapFollowsTheResult()
    {
        ComparisonWindow win;
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        win.compareTexts(numberedLines(200), threeChangesOf200Lines());
        OverviewMap *m = map(win, 1);
        QVERIFY(!colouredRows(m, kDifferent).empty());
        win.button("topButton")->click();
        win.button("nextButton")->click();
        const auto [first, last] = m->blockRows(win.differences()[0]);
        const QImage shown = m->grab().toImage();
        QCOMPARE(shown.pixelColor(m->width() / 2, first), QColor(240, 140, 0));
        QCOMPARE(shown.pixelColor(m->width() / 2, last), QColor(240, 140, 0));

        QTest::keyClicks(win.pane(1), QStringLiteral("y"));
        QVERIFY(win.comparison().isResultOutOfDate());
        QVERIFY(colouredRows(m, kDifferent).empty());
        QCOMPARE(colouredRows(m, kNotCompared).size(), size_t(m->height() - 2));
    }

    // A click on a map's row puts the first line of that row's bucket in the middle of its pane
    // (as far as the pane scrolls), the other pane at the lines that correspond; a drag follows.
    void mapClickScrollsThere_data()
    {
        QTest::addColumn<int>("side");
        QTest::addColumn<int>("row");
        QTest::newRow("A, first row") << 0 << 1;
        QTest::newRow("A, middle") << 0 << 200;
        QTest::newRow("A, last row") << 0 << 400;
        QTest::newRow("B, a quarter down") << 1 << 100;
        QTest::newRow("B, last row") << 1 << 400;
    }
    void mapClickScrollsThere()
    {
        QFETCH(int, side);
        QFETCH(int, row);
        ComparisonWindow win;
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        // 2,000 lines of A; B has 50 lines more at line 1,000.
        QString b = numberedLines(2000);
        b.replace(QStringLiteral("line 1000\n"),
                  numberedLines(50, QStringLiteral("new")) + QStringLiteral("\nline 1000\n"));
        win.compareTexts(numberedLines(2000), b);
        OverviewMap *m = map(win, side);
        QCOMPARE(m->height(), 402);
        TextPane *pane = win.pane(side);
        const int lines = pane->lineCount();
        const int line = int((int64_t(row) * lines - 1) / 400); // the bucket of track row row - 1
        QCOMPARE(m->lineAt(row), line);

        QTest::mouseClick(m, Qt::LeftButton, {}, QPoint(m->width() / 2, row));
        const int maxTop = pane->verticalScrollBar()->maximum();
        QCOMPARE(pane->topLine(), std::clamp(line - pane->rowsShown() / 2, 0, maxTop));
        QVERIFY(pane->topLine() <= line && line < pane->topLine() + pane->rowsShown());
        // Below line 1,000 of A, B's lines are 50 further on.
        TextPane *other = win.pane(1 - side);
        const int top = pane->topLine();
        const int shift = side == 0 ? 50 : -50;
        const int expectedOther = top >= (side == 0 ? 1000 : 1050) ? top + shift
                                  : side == 1 && top >= 1000       ? 1000
                                                                   : top;
        QCOMPARE(other->topLine(),
                 std::clamp(expectedOther, 0, other->verticalScrollBar()->maximum()));
    }

    void mapDragFollowsThePointer()
    {
        ComparisonWindow win;
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        win.compareTexts(numberedLines(2000), numberedLines(2000));
        OverviewMap *m = map(win, 0);
        QTest::mousePress(m, Qt::LeftButton, {}, QPoint(6, 10));
        const int firstTop = win.pane(0)->topLine();
        QMouseEvent move(QEvent::MouseMove, QPointF(6, 300), m->mapToGlobal(QPointF(6, 300)),
                         Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(m, &move);
        QTest::mouseRelease(m, Qt::LeftButton, {}, QPoint(6, 300));
        QCOMPARE(win.pane(0)->topLine(), m->lineAt(300) - win.pane(0)->rowsShown() / 2);
        QVERIFY(win.pane(0)->topLine() > firstTop);
        QCOMPARE(win.pane(1)->topLine(), win.pane(0)->topLine());

        // The wheel over the map scrolls its pane alone, as over the pane.
        const int before = win.pane(1)->topLine();
        QWheelEvent wheel(QPointF(6, 100), m->mapToGlobal(QPointF(6, 100)), QPoint(),
                          QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(map(win, 1), &wheel);
        QCOMPARE(win.pane(1)->topLine(), before + QApplication::wheelScrollLines());
        QCOMPARE(win.pane(0)->topLine(), before);
    }

    // The outline frames the rows of the lines on screen.
    void mapOutlinesTheView()
    {
        ComparisonWindow win;
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        win.compareTexts(numberedLines(1000), numberedLines(1000));
        TextPane *pane = win.pane(0);
        pane->setTopLine(500);
        OverviewMap *m = map(win, 0);
        const QImage shown = m->grab().toImage();
        const int top = m->rowOf(500) - 1;
        const int bottom = m->rowOf(500 + pane->rowsShown());
        QVERIFY(bottom - top > 8);
        QCOMPARE(shown.pixelColor(0, top), QColor(Qt::black));
        QCOMPARE(shown.pixelColor(m->width() / 2, top), QColor(Qt::black));
        QCOMPARE(shown.pixelColor(m->width() / 2, bottom), QColor(Qt::black));
        QCOMPARE(shown.pixelColor(m->width() / 2, (top + bottom) / 2), kSame);
        QCOMPARE(shown.pixelColor(m->width() / 2, top - 5), kSame);
    }
};

TANDOR_TEST_MAIN(tst_overview)
#include "tst_overview.moc"
