// The marks in the panes: tinted lines, changed characters, rules for one-sided blocks, the
// current difference, line numbers, and the View menu that turns each on and off.

#include "AppTestMain.h"
#include "ComparisonWindow.h"
#include "compare_window/LineGeometry.h"
#include "widgets/ModeTimer.h"

#include <QAction>
#include <QMenuBar>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTest>

#include <set>
#include <tuple>
#include <vector>

using namespace Tandor;

namespace {

// Lines 1 to 3 changed (one character in the middle, text put before a line, a CJK character),
// a line added to B after line 4 and line 6 of A deleted.
const QString textA = QStringLiteral("header\n"
                                     "int count = 10;\n"
                                     "return value\n"
                                     "日本語のテキスト\n"
                                     "same one\n"
                                     "same two\n"
                                     "gone line\n"
                                     "footer");
const QString textB = QStringLiteral("header\n"
                                     "int count = 12;\n"
                                     "    return value\n"
                                     "日本人のテキスト\n"
                                     "same one\n"
                                     "added line\n"
                                     "same two\n"
                                     "footer");

// A pane's tints as (line, start, length): a tinted whole line gives (line, -1, -1).
using Mark = std::tuple<int, int, int>;

std::set<Mark> marksOf(const TextPane *pane)
{
    std::set<Mark> marks;
    for (const TextPane::LineTint &t : pane->tints())
        marks.insert(t.start < 0 ? Mark{t.line, -1, -1} : Mark{t.line, t.start, t.length});
    return marks;
}

// A pane's frames as (first line, last line); a rule has last line = first line - 1.
std::set<std::pair<int, int>> framesOf(const TextPane *pane)
{
    std::set<std::pair<int, int>> frames;
    for (const TextPane::LineFrame &f : pane->lineFrames())
        frames.insert({f.firstLine, f.lastLine});
    return frames;
}

QAction *viewItem(DiffWin &win, const char *name)
{
    return win.menuBar()->findChild<QAction *>(QLatin1String(name));
}

// A colour as the strip's 16-bit picture stores it.
QRgb stored(const QColor &colour)
{
    QImage pixel(1, 1, QImage::Format_RGB16);
    pixel.fill(colour);
    return pixel.pixel(0, 0);
}

// The colour of a viewport pixel of a pane as drawn now.
QColor viewportPixel(TextPane *pane, int x, int y)
{
    return pane->viewport()->grab().toImage().pixelColor(x, y);
}

} // namespace

class tst_marks : public QObject
{
    Q_OBJECT

private:
    static void openQuiet(ComparisonWindow &win)
    {
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        win.compareTexts(textA, textB);
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    void linesAndCharactersAreMarked()
    {
        ComparisonWindow win;
        openQuiet(win);
        const std::set<Mark> a{{1, -1, -1}, {1, 13, 1}, {2, -1, -1},
                               {3, -1, -1}, {3, 2, 1},  {6, -1, -1}};
        const std::set<Mark> b{{1, -1, -1}, {1, 13, 1}, {2, -1, -1}, {2, 0, 4},
                               {3, -1, -1}, {3, 2, 1},  {5, -1, -1}};
        QCOMPARE(marksOf(win.pane(0)), a);
        QCOMPARE(marksOf(win.pane(1)), b);
        // The added line stands before A's line 5, the deleted line before B's line 7.
        QCOMPARE(framesOf(win.pane(0)), (std::set<std::pair<int, int>>{{5, 4}}));
        QCOMPARE(framesOf(win.pane(1)), (std::set<std::pair<int, int>>{{7, 6}}));
        // The text is untouched.
        QCOMPARE(win.pane(0)->text(), textA);
        QCOMPARE(win.pane(1)->text(), textB);
    }

    // Long lines are marked exactly: the changed number of a line of 14,000 and of 300,000
    // characters is marked alone (the longer one searched off the user-interface thread), and Next
    // scrolls each pane sideways to it.
    void aChangeInALongLineIsMarkedAlone()
    {
        for (const int length : {14'000, 300'000}) {
            ComparisonWindow win;
            QVERIFY(win.open());
            win.comparison().pollTimer()->setMode(ModeTimer::Off);
            QString longA;
            for (int i = 0; longA.size() < length; ++i)
                longA += QStringLiteral("item%1 = %2; ").arg(i % 100).arg(1000 + i % 7);
            QString longB = longA;
            const int digit = int(longA.indexOf(QStringLiteral("= "), length / 2)) + 3;
            longB[digit] = QLatin1Char('9');
            win.compareTexts(QStringLiteral("x\n") + longA, QStringLiteral("x\n") + longB);
            const std::set<Mark> marked{{1, -1, -1}, {1, digit, 1}};
            QTRY_COMPARE(marksOf(win.pane(0)), marked);
            QTRY_COMPARE(marksOf(win.pane(1)), marked);
            QVERIFY(win.pane(0)->lineNotes().empty());

            QTest::mouseClick(win.button("nextButton"), Qt::LeftButton);
            for (int i = 0; i < 2; ++i) {
                TextPane *pane = win.pane(i);
                QTRY_VERIFY(pane->unitX(1, digit) >= 0);
                QVERIFY(pane->unitX(1, digit) < pane->viewport()->width());
            }
        }
    }

    // A pair too unlike for the search's allowance keeps its line tint and says that its
    // characters are not marked, rather than marking every character as changed.
    void aPairBeyondTheSearchSaysSo()
    {
        ComparisonWindow win;
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        QString longA;
        QString longB;
        uint32_t seed = 1;
        for (int i = 0; i < 200'000; ++i) {
            seed = seed * 1103515245u + 12345u;
            longA += QChar(u'a' + (seed >> 16) % 26);
            longB += QChar(u'a' + (seed >> 24) % 26);
        }
        win.compareTexts(longA, longB);
        QTRY_VERIFY_WITH_TIMEOUT(!win.pane(0)->lineNotes().empty(), 30'000);
        QCOMPARE(win.pane(0)->lineNotes().front().line, 0);
        QCOMPARE(marksOf(win.pane(0)), (std::set<Mark>{{0, -1, -1}}));
        QCOMPARE(win.pane(1)->lineNotes().size(), size_t(1));
    }

    // What the marks look like: the tint right of a changed line's text, the stronger tint on the
    // changed character, the rule between two lines of A where B's added line stands.
    void marksArePainted()
    {
        ComparisonWindow win;
        openQuiet(win);
        TextPane *a = win.pane(0);
        const int right = a->viewport()->width() - 3;
        auto rowOf = [a](int line) { return int(a->lineTop(line)); };
        const QColor white(Qt::white);
        QCOMPARE(viewportPixel(a, right, rowOf(0) + 2), white);
        QCOMPARE(viewportPixel(a, right, rowOf(1) + 2), QColor(255, 242, 194));
        const int x = int(a->unitX(1, 13)) + 2;
        QCOMPARE(viewportPixel(a, x, rowOf(1) + 1), QColor(255, 196, 60));
        QCOMPARE(viewportPixel(a, right, rowOf(5)), QColor(240, 176, 0));
        QCOMPARE(viewportPixel(a, right, rowOf(5) - 1), QColor(240, 176, 0));
        QCOMPARE(viewportPixel(a, right, rowOf(5) + 2), white);
    }

    // From the top, Prev and Next both go to the last difference (A's line 6 deleted): its line is
    // framed in A, its rule in B is drawn in the frame's colour, and its shape on the strip in the
    // stronger colour.
    void theCurrentDifferenceIsDrawnStronger()
    {
        ComparisonWindow win;
        openQuiet(win);
        QSignalSpy changes(&win.navigator(), &DifferenceNavigator::currentDifferenceChanged);
        QCOMPARE(win.navigator().currentDifference(), -1);
        win.navigator().previous();
        QCOMPARE(win.navigator().currentDifference(), 2);
        QCOMPARE(changes.size(), 1);
        QCOMPARE(framesOf(win.pane(0)), (std::set<std::pair<int, int>>{{5, 4}, {6, 6}}));
        QCOMPARE(framesOf(win.pane(1)), (std::set<std::pair<int, int>>{{7, 6}}));
        QCOMPARE(win.pane(1)->lineFrames().front().colour, QColor(204, 112, 0));
        QCOMPARE(win.pane(0)->lineFrames().front().colour, QColor(240, 176, 0));
        const int mid = (win.lineTop(0, 6) + win.lineTop(0, 7)) / 2;
        QCOMPARE(win.canvas()->backdrop().pixel(1, mid), stored(QColor(240, 140, 0)));
        const int before = (win.lineTop(0, 1) + win.lineTop(0, 4)) / 2;
        QCOMPARE(win.canvas()->backdrop().pixel(1, before), stored(QColor(255, 204, 0)));

        win.navigator().next();
        QCOMPARE(win.navigator().currentDifference(), 2);
        QCOMPARE(changes.size(), 1);
        win.navigator().toTop();
        QCOMPARE(win.navigator().currentDifference(), -1);
        QCOMPARE(changes.size(), 2);
        QCOMPARE(framesOf(win.pane(0)), (std::set<std::pair<int, int>>{{5, 4}}));

        // A new comparison has no current difference.
        win.navigator().previous();
        win.compareTexts(textA + QStringLiteral("\nmore"), textB);
        QCOMPARE(win.navigator().currentDifference(), -1);
    }

    // The outline follows the window's navigation place: it goes when a pane scrolls away from
    // where Next put it, and with it the strip's stronger shape.
    void theCurrentDifferenceGoesWhenAPaneScrolls()
    {
        ComparisonWindow win;
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        QString b = numberedLines(200);
        b.replace(QStringLiteral("line 60\n"), QStringLiteral("line sixty\n"));
        win.compareTexts(numberedLines(200), b);
        QCoreApplication::processEvents();
        win.navigator().next();
        QCOMPARE(win.navigator().currentDifference(), 0);
        QCOMPARE(framesOf(win.pane(0)), (std::set<std::pair<int, int>>{{60, 60}}));
        const int mid = (win.lineTop(0, 60) + win.lineTop(0, 61)) / 2;
        QCOMPARE(win.canvas()->backdrop().pixel(1, mid), stored(QColor(240, 140, 0)));

        win.pane(1)->setTopLine(win.pane(1)->topLine() + 1);
        QCOMPARE(win.navigator().currentDifference(), -1);
        for (int i = 0; i < 2; ++i)
            QVERIFY(framesOf(win.pane(i)).empty());
        QCOMPARE(marksOf(win.pane(0)).count({60, -1, -1}), 1u);
        win.updateStrip();
        const int row = (win.lineTop(0, 60) + win.lineTop(0, 61)) / 2;
        QCOMPARE(win.canvas()->backdrop().pixel(1, row), stored(QColor(255, 204, 0)));
    }

    // A result computed on the worker thread reaches the marks when it is applied.
    void aResultFromTheBackgroundIsMarked()
    {
        ComparisonWindow win;
        openQuiet(win);
        win.comparison().setForegroundLimit(0);
        win.pane(0)->setText(textB);
        win.pane(1)->setText(textA);
        win.comparison().quietPeriodTimer()->setMode(ModeTimer::Off);
        win.comparison().poll();
        QVERIFY(win.comparison().isComparing());
        QVERIFY(QTest::qWaitFor([&win] { return !win.comparison().isComparing(); }, 60000));
        const std::set<Mark> a{{1, -1, -1}, {1, 13, 1}, {2, -1, -1},
                               {3, -1, -1}, {3, 2, 1},  {6, -1, -1}};
        const std::set<Mark> b{{1, -1, -1}, {1, 13, 1}, {2, -1, -1}, {2, 0, 4},
                               {3, -1, -1}, {3, 2, 1},  {5, -1, -1}};
        QCOMPARE(marksOf(win.pane(0)), b);
        QCOMPARE(marksOf(win.pane(1)), a);
        QCOMPARE(framesOf(win.pane(0)), (std::set<std::pair<int, int>>{{7, 6}}));
        QCOMPARE(framesOf(win.pane(1)), (std::set<std::pair<int, int>>{{5, 4}}));
    }

    // A pane scrolled down among marked lines takes another text, empty or not: the old marks go
    // with the old text, and the new text is marked once compared.
    void aScrolledMarkedPaneTakesANewText()
    {
        ComparisonWindow win;
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        QString b = numberedLines(3000);
        for (int line = 100; line < 3000; line += 50)
            b.replace(QStringLiteral("line %1\n").arg(line), QStringLiteral("new %1\n").arg(line));
        TextPane *a = win.pane(0);
        auto scrollAmongMarks = [&] {
            win.compareTexts(numberedLines(3000), b);
            a->setTopLine(140);
            QCoreApplication::processEvents();
            return a->topLine() > 0 && !a->tints().empty();
        };
        for (const QString &text : {QString(), numberedLines(20), numberedLines(3000)}) {
            QVERIFY(scrollAmongMarks());
            a->setText(text);
            QCOMPARE(a->text(), text);
            QCoreApplication::processEvents();
        }
        QVERIFY(scrollAmongMarks());
        const QString shown = numberedLines(2000);
        a->setText(shown);
        QVERIFY(a->tints().empty());
        QCOMPARE(a->text(), shown);
        win.comparison().compare();
        a->setTopLine(140);
        QCOMPARE(marksOf(a).count({150, -1, -1}), 1u);
    }

    void lineNumbersKeepTheRowsWhereTheyAre()
    {
        ComparisonWindow win;
        openQuiet(win);
        TextPane *a = win.pane(0);
        const int withNumbers = a->gutterWidth();
        QVERIFY(withNumbers > 0);
        QCOMPARE(a->viewport()->x(), a->contentsRect().left() + withNumbers);
        QList<int> rows;
        for (int line = 0; line < 8; ++line)
            rows << win.lineTop(0, line) << lineEdgeRow(*a, line, false);

        win.marks().setShown(ShownMarks::Mark::LineNumbers, false);
        QCOMPARE(a->gutterWidth(), 0);
        QCOMPARE(a->viewport()->x(), a->contentsRect().left());
        QList<int> rowsWithout;
        for (int line = 0; line < 8; ++line)
            rowsWithout << win.lineTop(0, line) << lineEdgeRow(*a, line, false);
        QCOMPARE(rowsWithout, rows);

        // The gutter is as wide as the largest number needs.
        win.marks().setShown(ShownMarks::Mark::LineNumbers, true);
        win.compareTexts(numberedLines(120), textB);
        QVERIFY(a->gutterWidth() > withNumbers);
    }

    // The gutter is as wide as the text's line numbers need in the pane's font: it follows a
    // new text and a new font, and only widens while a text is edited.
    void theGutterFollowsTheLineCountAndTheFont()
    {
        ComparisonWindow win;
        openQuiet(win);
        TextPane *a = win.pane(0);
        const int narrow = a->gutterWidth();
        a->setText(numberedLines(200));
        const int wider = a->gutterWidth();
        QVERIFY(wider > narrow);
        a->setText(numberedLines(20000));
        QVERIFY(a->gutterWidth() > wider);
        a->setText(textA);
        QCOMPARE(a->gutterWidth(), narrow);

        QFont bigger = a->font();
        bigger.setPixelSize(bigger.pixelSize() * 2);
        a->setFont(bigger);
        QVERIFY(a->gutterWidth() > narrow);
        a->setFont(paneTestFont());
        const int before = a->gutterWidth();
        a->setCaret(a->textLength());
        a->replace(a->textLength(), 0, numberedLines(200));
        QVERIFY(a->gutterWidth() > before);
        a->undo();
        QVERIFY(a->gutterWidth() > before);
    }

    // Each check item of the View menu turns one mark off and on again; with all three off the
    // panes carry nothing but their text, and the strip has no current shape.
    void theViewMenuTogglesEachMark()
    {
        ComparisonWindow win;
        openQuiet(win);
        win.navigator().previous();
        QAction *lines = viewItem(win, "ViewLineMarks");
        QAction *characters = viewItem(win, "ViewCharacterMarks");
        QAction *numbers = viewItem(win, "ViewLineNumbers");
        for (QAction *item : {lines, characters, numbers}) {
            QVERIFY(item && item->isEnabled() && item->isCheckable());
            QVERIFY(item->isChecked());
        }

        lines->trigger();
        QVERIFY(!lines->isChecked());
        QVERIFY(!win.marks().isShown(ShownMarks::Mark::Lines));
        QCOMPARE(marksOf(win.pane(1)), (std::set<Mark>{{1, 13, 1}, {2, 0, 4}, {3, 2, 1}}));
        QVERIFY(framesOf(win.pane(0)).empty());

        characters->trigger();
        numbers->trigger();
        QVERIFY(!characters->isChecked() && !numbers->isChecked());
        win.updateStrip();
        const QImage allOff = win.grab().toImage();
        for (int i = 0; i < 2; ++i) {
            QVERIFY(win.pane(i)->tints().empty());
            QVERIFY(win.pane(i)->lineFrames().empty());
            QCOMPARE(win.pane(i)->viewport()->x(), win.pane(i)->contentsRect().left());
        }
        for (int y = 0; y < win.canvas()->height(); ++y)
            QVERIFY(win.canvas()->backdrop().pixel(1, y) != stored(QColor(240, 140, 0)));

        for (QAction *item : {lines, characters, numbers})
            item->trigger();
        QVERIFY(lines->isChecked() && characters->isChecked() && numbers->isChecked());
        QVERIFY(win.pane(0)->gutterWidth() > 0);
        QVERIFY(!marksOf(win.pane(0)).empty());
        for (QAction *item : {lines, characters, numbers})
            item->trigger();
        win.updateStrip();
        QCOMPARE(win.grab().toImage(), allOff);
    }
};

TANDOR_TEST_MAIN(tst_marks)
#include "tst_marks.moc"
