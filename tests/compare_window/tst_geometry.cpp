// Line geometry: the pane's character at point and the search for a line's top and bottom rows.

#include "AppTestMain.h"
#include "PaneFont.h"
#include "compare_window/LineGeometry.h"
#include "compare_window/ProbeColumn.h"
#include "compare_window/TextPane.h"

#include <QScrollBar>
#include <QTest>

using namespace Tandor;

class tst_geometry : public QObject
{
    Q_OBJECT

private:
    // A shown pane 287 x 402 with `lines` lines; line i reads "<prefix of line i % 4> line i".
    static void fill(TextPane &pane, int lines, int pixelSize = 14)
    {
        pane.setFont(paneTestFont(pixelSize));
        pane.resize(287, 402);
        // Lines that begin with narrow characters, a space and a tab as well as wide ones.
        const QString starts[] = {QStringLiteral("W"), QStringLiteral(" i"), QStringLiteral("\t"),
                                  QStringLiteral("i")};
        QStringList text;
        for (int i = 0; i < lines; ++i)
            text << starts[i % 4] + QStringLiteral(" line %1 with some more words").arg(i);
        pane.setText(text.join(QLatin1Char('\n')));
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));
    }

    // Top pixel row of a line in the pane's coordinates, as the pane's row geometry places it.
    static int cursorTop(const TextPane &pane, int line)
    {
        return int(pane.lineTop(line)) + pane.viewport()->y();
    }

private Q_SLOTS:
    void characterAtPointFollowsTheLines_data()
    {
        QTest::addColumn<int>("topLine");
        QTest::addColumn<int>("sideways");
        QTest::newRow("at the start") << 0 << 0;
        QTest::newRow("scrolled down") << 37 << 0;
        QTest::newRow("scrolled to the end") << 1000 << 0;
        QTest::newRow("scrolled sideways") << 12 << 40;
    }

    // Down the probe column offsets never decrease, and each row of a line gives its start.
    void characterAtPointFollowsTheLines()
    {
        QFETCH(int, topLine);
        QFETCH(int, sideways);
        TextPane pane(0);
        fill(pane, 120);
        pane.setTopLine(topLine);
        pane.horizontalScrollBar()->setValue(sideways);
        QCOMPARE(pane.horizontalScrollBar()->value(), sideways);

        int previous = pane.charAtPoint(4, 0);
        for (int y = 1; y < 2 * pane.height(); ++y) {
            const int c = pane.charAtPoint(4, y);
            QVERIFY2(c >= previous, qPrintable(QStringLiteral("row %1").arg(y)));
            previous = c;
        }
        const int first = pane.topLine();
        const int height = cursorTop(pane, first + 1) - cursorTop(pane, first);
        QVERIFY(height > 0);
        for (int line = first; line < first + 20 && line < 120; ++line) {
            const int top = cursorTop(pane, line);
            for (int y = std::max(top, 0); y < top + height; ++y)
                QCOMPARE(pane.charAtPoint(4, y), pane.lineStart(line));
        }
    }

    // Line starts are offsets in text(); the place after the last line is reported below it.
    void lineStartsAndTheRimsOfTheText()
    {
        TextPane pane(0);
        pane.setFont(paneTestFont());
        pane.resize(287, 402);
        pane.setText(QStringLiteral("ab\r\ncd\r\n"));
        pane.show();
        QVERIFY(QTest::qWaitForWindowExposed(&pane));

        QCOMPARE(pane.text(), QStringLiteral("ab\r\ncd\r\n"));
        QCOMPARE(pane.lineStart(0), 0);
        QCOMPARE(pane.lineStart(1), 4);
        QCOMPARE(pane.lineStart(2), 8); // the empty last line
        QCOMPARE(pane.lineStart(3), 9); // past the end: the text's length + 1
        QCOMPARE(pane.lineStart(50), 9);

        QCOMPARE(pane.charAtPoint(4, 0), -1); // above line 0: the rim, not line 0
        QCOMPARE(pane.charAtPoint(4, 300), 9);
        // Line 0's top row is its own, and the place after the text starts right below line 2.
        QCOMPARE(lineEdgeRow(pane, 0, true), cursorTop(pane, 0));
        const int lineHeight = cursorTop(pane, 1) - cursorTop(pane, 0);
        QCOMPARE(lineEdgeRow(pane, 2, false), cursorTop(pane, 2) + lineHeight - 1);
        QCOMPARE(lineEdgeRow(pane, 3, true), cursorTop(pane, 2) + lineHeight);
    }

    // The pane shows text on rows 1 to 386 (frame above, horizontal scroll bar below): the
    // bisection from row 194 ends on row 4 for a line above the view and on row 384 below it.
    void linesOutOfViewGoToTheRims()
    {
        TextPane pane(0);
        fill(pane, 300);
        pane.setTopLine(100);
        QCOMPARE(pane.topLine(), 100);
        QCOMPARE(pane.firstShownRow(), 1);
        QCOMPARE(pane.lastShownRow(), 386);
        for (bool top : {true, false}) {
            QCOMPARE(lineEdgeRow(pane, 3, top), 4);
            QCOMPARE(lineEdgeRow(pane, 99, top), 4);
            QCOMPARE(lineEdgeRow(pane, 250, top), 384);
            QCOMPARE(lineEdgeRow(pane, 300, top), 384);
        }
    }

    // The horizontal scroll bar covers the pane's lowest rows: lines there are out of view like
    // lines below the pane, and every edge lies on a row that shows text, for every scroll
    // position and a pane of any height.
    void linesUnderTheScrollBarAreOutOfView_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("topLine");
        QTest::newRow("402 rows") << 402 << 100;
        QTest::newRow("402 rows, at the end") << 402 << 1000;
        QTest::newRow("odd height") << 157 << 9;
        QTest::newRow("low pane") << 60 << 40;
    }

    void linesUnderTheScrollBarAreOutOfView()
    {
        QFETCH(int, height);
        QFETCH(int, topLine);
        TextPane pane(0);
        fill(pane, 300);
        pane.resize(287, height);
        pane.setTopLine(topLine);
        const int firstShown = pane.viewport()->y();
        const int lastShown = firstShown + pane.viewport()->height() - 1;
        const QScrollBar *bar = pane.horizontalScrollBar();
        QVERIFY(bar->isVisible());
        QVERIFY(pane.mapFromGlobal(bar->mapToGlobal(QPoint(0, 0))).y() > lastShown);

        const int below = lineEdgeRow(pane, 1000, true);
        QVERIFY(below <= lastShown);
        const ProbeColumn column(pane);
        for (int line = pane.topLine(); line <= 300; ++line) {
            const int top = lineEdgeRow(pane, line, true);
            const int bottom = lineEdgeRow(pane, line, false);
            QVERIFY2(top >= firstShown && bottom <= lastShown,
                     qPrintable(
                         QStringLiteral("line %1: rows %2 to %3").arg(line).arg(top).arg(bottom)));
            // A line with no row above the scroll bar is below the view.
            if (cursorTop(pane, line) > lastShown)
                QCOMPARE(top, below);
            QCOMPARE(column.edgeRow(line, true), top);
            QCOMPARE(column.edgeRow(line, false), bottom);
        }
    }

    // A visible line's edges are its first and last rows; consecutive lines meet without a gap.
    void visibleLinesHaveTheirOwnRows()
    {
        TextPane pane(0);
        fill(pane, 300);
        pane.setTopLine(40);
        const int height = cursorTop(pane, 41) - cursorTop(pane, 40);
        for (int line = 40; line < 55; ++line) {
            const int top = lineEdgeRow(pane, line, true);
            QCOMPARE(top, cursorTop(pane, line));
            QCOMPARE(lineEdgeRow(pane, line, false), top + height - 1);
            QCOMPARE(lineEdgeRow(pane, line + 1, true), top + height);
        }
    }

    // The bisection never probes rows 0 to 3 of a 402-row pane, so a line shown only there is
    // not found.
    void aLineOnlyOnTheTopRimRowsIsNotFound()
    {
        TextPane pane(0);
        fill(pane, 300, 2);
        pane.setTextMargin(0);
        QVERIFY2(pane.charAtPoint(4, 3) == 0 && pane.charAtPoint(4, 4) > 0,
                 "precondition: line 0 ends on row 3");
        QCOMPARE(lineEdgeRow(pane, 0, false), 4);
        QCOMPARE(lineEdgeRow(pane, 0, true), 4);
    }

    // The column taken once answers as the pane does: every run of rows gives charAtPoint's
    // answers down to well below the pane, and every line's edges are lineEdgeRow's, for lines on
    // screen, near it, far from it and past the end of the text.
    void theColumnTakenOnceAnswersAsThePane_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("topLine");
        QTest::addColumn<int>("margin");
        QTest::newRow("at the start") << 300 << 14 << 402 << 0 << 4;
        QTest::newRow("scrolled") << 300 << 14 << 402 << 77 << 4;
        QTest::newRow("at the end") << 300 << 14 << 402 << 1000 << 4;
        QTest::newRow("short text") << 5 << 14 << 402 << 0 << 4;
        QTest::newRow("empty text") << 0 << 14 << 402 << 0 << 4;
        QTest::newRow("tiny lines, no margin") << 300 << 2 << 402 << 3 << 0;
        QTest::newRow("big lines") << 300 << 40 << 402 << 20 << 4;
        QTest::newRow("odd height") << 300 << 13 << 157 << 9 << 4;
        QTest::newRow("low pane") << 300 << 14 << 30 << 9 << 4;
        QTest::newRow("two rows") << 300 << 14 << 2 << 9 << 4;
        QTest::newRow("one row") << 300 << 14 << 1 << 9 << 4;
    }

    void theColumnTakenOnceAnswersAsThePane()
    {
        QFETCH(int, lines);
        QFETCH(int, pixelSize);
        QFETCH(int, height);
        QFETCH(int, topLine);
        QFETCH(int, margin);
        TextPane pane(0);
        fill(pane, lines, pixelSize);
        pane.setTextMargin(margin);
        pane.resize(287, height);
        pane.setTopLine(topLine);
        QCOMPARE(pane.height(), height);

        const std::vector<TextPane::RowRun> runs = pane.rowRuns(std::max(height - 1, 0));
        QVERIFY(!runs.empty());
        QCOMPARE(runs.front().firstRow, 0);
        for (size_t i = 0; i < runs.size(); ++i) {
            const TextPane::RowRun &run = runs[i];
            QVERIFY(run.lastRow >= run.firstRow);
            if (i + 1 < runs.size()) {
                QCOMPARE(runs[i + 1].firstRow, run.lastRow + 1);
                QVERIFY(runs[i + 1].offset != run.offset);
            }
            QCOMPARE(pane.lineStart(run.line), run.offset);
            const int last = std::min(run.lastRow, height + 60);
            for (int y = run.firstRow; y <= last; ++y)
                QCOMPARE(pane.charAtPoint(4, y), run.offset);
        }
        QVERIFY(runs.back().lastRow >= height - 1);

        const ProbeColumn column(pane);
        const int first = pane.topLine();
        // Lines past the end of the text all answer alike: a few of them are enough.
        QList<int> probed = {-5, -1, 0, 1, lines - 1, lines, lines + 1, lines + 50};
        for (int line = first - 30; line < std::min(first + 100, lines); ++line)
            probed << line;
        for (int line : probed) {
            for (bool top : {true, false}) {
                QVERIFY2(column.edgeRow(line, top) == lineEdgeRow(pane, line, top),
                         qPrintable(QStringLiteral("line %1 %2").arg(line).arg(top)));
            }
        }
    }
};

TANDOR_TEST_MAIN(tst_geometry)
#include "tst_geometry.moc"
