// The connector strip: the picture's size and colours and where each shape lands.

#include "AppTestMain.h"
#include "ComparisonWindow.h"
#include "compare_window/LineGeometry.h"
#include "widgets/ModeTimer.h"

#include <QImage>
#include <QPainter>
#include <QTest>

#include <algorithm>

using namespace Tandor;

namespace {

// A colour as a 16-bit picture stores it.
QRgb stored(const QColor &colour)
{
    QImage pixel(1, 1, QImage::Format_RGB16);
    pixel.fill(colour);
    return pixel.pixel(0, 0);
}

const QRgb same = stored(QColor(153, 204, 255));
const QRgb different = stored(QColor(255, 204, 0));

// Compares the strip with one shape whose left side spans rows a1..a2 and right side b1..b2
// (corners (0, a1), (0, a2), (W, b2), (W, b1)). Pixels whose centres lie more than a pixel inside
// the shape must be "Different", pixels more than a pixel outside it "Same".
void verifyOneShape(const QImage &strip, int a1, int a2, int b1, int b2)
{
    const double w = strip.width();
    for (int x = 0; x < strip.width(); ++x) {
        const double t = (x + 0.5) / w;
        const double top = a1 + (b1 - a1) * t;
        const double bottom = a2 + (b2 - a2) * t;
        for (int y = 0; y < strip.height(); ++y) {
            const double centre = y + 0.5;
            const QRgb expected = centre > top + 1 && centre < bottom - 1   ? different
                                  : centre < top - 1 || centre > bottom + 1 ? same
                                                                            : strip.pixel(x, y);
            if (strip.pixel(x, y) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel (%1, %2)").arg(x).arg(y)));
        }
    }
}

// Whether a block from line `first` to line `last` of a pane (first = last for an empty side)
// has a line on the rows the pane shows: line starts grow with the line number, so it has when its
// last line starts no earlier than the first shown row's line and its first line no later than the
// last shown row's line.
bool onScreen(const TextPane &pane, int first, int last)
{
    return pane.lineStart(last) >= pane.charAtPoint(4, pane.firstShownRow()) &&
           pane.lineStart(first) <= pane.charAtPoint(4, pane.lastShownRow());
}

// The strip painted the literal way: every difference's four edges found by probing the panes
// with lineEdgeRow, every shape painted in turn. A difference on screen in either pane whose
// sides both span less than two rows is widened to two rows, each side around its middle.
QImage literalStrip(const ComparisonWindow &win)
{
    QImage picture(win.canvas()->size(), QImage::Format_RGB16);
    QPainter surface(&picture);
    surface.setRenderHint(QPainter::Antialiasing, false);
    surface.fillRect(0, 0, picture.width(), picture.height(), QColor(153, 204, 255));
    surface.setPen(Qt::NoPen);
    surface.setBrush(QColor(255, 204, 0));
    const TextPane &left = *win.pane(0);
    const TextPane &right = *win.pane(1);
    const int w = picture.width();
    for (const Tandor::KestDiff::Difference &d : win.differences()) {
        const int yA1 = lineEdgeRow(left, d.DeletedStart(), true);
        const int yA2 = d.DeletedEnd() >= 0 ? lineEdgeRow(left, d.DeletedEnd(), false) : yA1;
        const int yB1 = lineEdgeRow(right, d.AddedStart(), true);
        const int yB2 = d.AddedEnd() >= 0 ? lineEdgeRow(right, d.AddedEnd(), false) : yB1;
        if (yA1 > yA2 || yB1 > yB2)
            continue;
        const int lastA = std::max(d.DeletedEnd(), d.DeletedStart());
        const int lastB = std::max(d.AddedEnd(), d.AddedStart());
        const bool shown =
            onScreen(left, d.DeletedStart(), lastA) || onScreen(right, d.AddedStart(), lastB);
        QList<int> rows{yA1, yA2, yB1, yB2};
        if (shown && yA2 - yA1 < 2 && yB2 - yB1 < 2) {
            for (int side : {0, 2}) {
                rows[side] = (rows[side] + rows[side + 1]) / 2 - 1;
                rows[side + 1] = rows[side] + 2;
            }
        }
        const QPoint corners[] = {{0, rows[0]}, {0, rows[1]}, {w, rows[3]}, {w, rows[2]}};
        surface.drawPolygon(corners, 4);
    }
    return picture;
}

// Text B from text A with every kind of difference: changes, insertions and deletions of one
// line and of many, at the start, in runs close together, far apart and at the very end.
QString editedCopy(const QStringList &a)
{
    QStringList b;
    b << QStringLiteral("new first line");
    for (int i = 0; i < a.size(); ++i) {
        const int kind = (i * 7919) % 23;
        if (kind == 0)
            continue; // deleted
        if (kind == 1)
            b << QStringLiteral("changed %1").arg(i);
        else
            b << a[i];
        if (kind == 2)
            b << QStringLiteral("inserted %1").arg(i);
        if (i % 97 == 50) {
            for (int k = 0; k < 40; ++k)
                b << QStringLiteral("long insertion %1 %2").arg(i).arg(k);
        }
        if (i % 131 == 70)
            i += 45; // a long deletion
    }
    b << QStringLiteral("appended at the end");
    return b.join(QLatin1Char('\n'));
}

} // namespace

class tst_canvas : public QObject
{
    Q_OBJECT

private:
    // A window on screen with its poll stopped, so that only the test draws the strip.
    static void openQuiet(ComparisonWindow &win)
    {
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        QCOMPARE(win.pane(0)->height(), 402);
        QCOMPARE(win.canvas()->height(), 402);
    }

private Q_SLOTS:
    void noDifferencesPaintTheWholeStripSame()
    {
        ComparisonWindow win;
        openQuiet(win);
        win.compareTexts(numberedLines(40), numberedLines(40));
        const QImage strip = win.canvas()->backdrop();
        QCOMPARE(strip.format(), QImage::Format_RGB16);
        QCOMPARE(strip.size(), win.canvas()->size());
        for (int y = 0; y < strip.height(); ++y) {
            for (int x = 0; x < strip.width(); ++x)
                QCOMPARE(strip.pixel(x, y), same);
        }
    }

    // Each kind of difference lands on the rows of its lines in each pane.
    void shapesJoinTheRowsOfTheirBlocks_data()
    {
        QTest::addColumn<QString>("b");
        QTest::addColumn<QList<int>>("rows"); // first and last+1 line in A, then in B

        const QString a = numberedLines(15);
        QString replaced = a;
        replaced.replace(QStringLiteral("line 3\n"), QStringLiteral("three\nthree more\n"));
        QString inserted = a;
        inserted.replace(QStringLiteral("line 6\n"), QStringLiteral("line 6\nnew\nnew\nnew\n"));
        QString deleted = a;
        deleted.replace(QStringLiteral("line 8\nline 9\n"), QString());
        // A's lines 3 to 4 of rows: line 3; B's rows: lines 3 and 4.
        QTest::newRow("replacement") << replaced << QList<int>{3, 4, 3, 5};
        // Nothing deleted: the left point is the top of A's line 7, before which B's lines stand.
        QTest::newRow("insertion") << inserted << QList<int>{7, 7, 7, 10};
        QTest::newRow("deletion") << deleted << QList<int>{8, 10, 8, 8};
    }

    void shapesJoinTheRowsOfTheirBlocks()
    {
        QFETCH(QString, b);
        QFETCH(QList<int>, rows);
        ComparisonWindow win;
        openQuiet(win);
        win.compareTexts(numberedLines(15), b);
        QCOMPARE(win.differences().size(), size_t(1));
        // Bottom edges are the last row of the block's last line, one above the next line's top.
        const int a1 = win.lineTop(0, rows[0]);
        const int a2 = rows[1] > rows[0] ? win.lineTop(0, rows[1]) - 1 : a1;
        const int b1 = win.lineTop(1, rows[2]);
        const int b2 = rows[3] > rows[2] ? win.lineTop(1, rows[3]) - 1 : b1;
        verifyOneShape(win.canvas()->backdrop(), a1, a2, b1, b2);
    }

    // A block scrolled out above the left pane collapses to row 4 there; so does a block in
    // neither view, which then covers nothing.
    void blocksOutOfViewRunToTheRim()
    {
        ComparisonWindow win;
        openQuiet(win);
        QString b = numberedLines(200);
        b.replace(QStringLiteral("line 5\nline 6\n"), QStringLiteral("five\nsix\n"));
        win.compareTexts(numberedLines(200), b);
        win.pane(0)->setTopLine(50);
        win.updateStrip();
        verifyOneShape(win.canvas()->backdrop(), 4, 4, win.lineTop(1, 5), win.lineTop(1, 7) - 1);

        win.pane(1)->setTopLine(60);
        win.updateStrip();
        verifyOneShape(win.canvas()->backdrop(), 4, 4, 4, 4);
    }

    // A block of 200 inserted lines scrolled out above the right pane while its place in the left
    // pane is on screen: its shape is a band at least 2 rows tall from that place to the rim, not
    // a line of no area. The same for 200 deleted lines, the panes swapped.
    void aDifferenceOnScreenInOnePaneIsAtLeastTwoRowsTall_data()
    {
        QTest::addColumn<bool>("inserted");
        QTest::newRow("insertion") << true;
        QTest::newRow("deletion") << false;
    }

    void aDifferenceOnScreenInOnePaneIsAtLeastTwoRowsTall()
    {
        QFETCH(bool, inserted);
        ComparisonWindow win;
        openQuiet(win);
        const QString shortText = numberedLines(130);
        QStringList longLines = shortText.split(QLatin1Char('\n'));
        for (int k = 0; k < 200; ++k)
            longLines.insert(90 + k, QStringLiteral("new %1").arg(k));
        const QString longText = longLines.join(QLatin1Char('\n'));
        win.compareTexts(inserted ? shortText : longText, inserted ? longText : shortText);
        QCOMPARE(win.differences().size(), size_t(1));
        // Line 90 of the short text is on screen; the long text's lines 90 to 289 are above.
        const int shortPane = inserted ? 0 : 1;
        win.pane(shortPane)->setTopLine(75);
        win.pane(1 - shortPane)->setTopLine(300);
        win.updateStrip();
        const int y = win.lineTop(shortPane, 90);
        QVERIFY(y > 20 && y < 380);

        const QImage strip = win.canvas()->backdrop();
        auto differentRows = [&](int x, int from, int to) {
            int count = 0;
            for (int row = from; row <= to; ++row)
                count += strip.pixel(x, row) == different ? 1 : 0;
            return count;
        };
        const int w = strip.width();
        // The band falls by about four rows a column: its edge column is within a few rows of
        // line 90's top.
        QVERIFY(differentRows(shortPane == 0 ? 0 : w - 1, y - 6, y + 2) >= 2);
        const int middle = (y + 4) / 2;
        QVERIFY(differentRows(w / 2, middle - 3, middle + 3) >= 2);
        QCOMPARE(differentRows(w / 2, 0, strip.height() - 1),
                 differentRows(w / 2, middle - 3, middle + 3));
    }

    void resizingRedrawsAtTheNewSize()
    {
        ComparisonWindow win;
        openQuiet(win);
        win.compareTexts(numberedLines(20), numberedLines(20, QStringLiteral("other")));
        win.resize(win.width() + 120, win.height() + 100);
        QTRY_COMPARE(win.canvas()->height(), 502);
        QTRY_COMPARE(win.canvas()->backdrop().size(), win.canvas()->size());
        const QImage strip = win.canvas()->backdrop();
        QCOMPARE(strip.pixel(30, 300), different);
        QCOMPARE(strip.pixel(30, 480), same); // below both texts
    }

    // The strip as updateStrip draws it is, pixel for pixel, the strip that probing every
    // difference's edges draws: for many scroll positions of each pane, the panes apart and
    // together, and for several window sizes.
    void theStripIsThePictureOfTheProbingSearch()
    {
        ComparisonWindow win;
        openQuiet(win);
        const QString a = numberedLines(600);
        win.compareTexts(a, editedCopy(a.split(QLatin1Char('\n'))));
        QVERIFY(win.differences().size() >= 50);
        const int linesA = win.pane(0)->lineCount();
        const int linesB = win.pane(1)->lineCount();

        const QList<QSize> sizes = {win.size(), QSize(700, 640), QSize(420, 260), QSize(900, 220)};
        for (const QSize &size : sizes) {
            win.resize(size);
            QTRY_COMPARE(win.canvas()->backdrop().size(), win.canvas()->size());
            for (int k = 0; k <= 60; ++k) {
                const int topA = k * (linesA + 20) / 60 - 10;
                for (int apart : {0, 3, -17, 45, -200, 400}) {
                    win.pane(0)->setTopLine(topA);
                    win.pane(1)->setTopLine(topA * linesB / linesA + apart);
                    win.updateStrip();
                    const QImage fast = win.canvas()->backdrop();
                    if (fast != literalStrip(win)) {
                        QFAIL(qPrintable(QStringLiteral("size %1x%2, top lines %3 and %4")
                                             .arg(size.width())
                                             .arg(size.height())
                                             .arg(win.pane(0)->topLine())
                                             .arg(win.pane(1)->topLine())));
                    }
                }
            }
        }
    }
};

TANDOR_TEST_MAIN(tst_canvas)
#include "tst_canvas.moc"
