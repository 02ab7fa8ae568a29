// The find bar of the comparison window's panes: Ctrl+F on the pane with the focus, search as the
// user types, the keys and options, the matches tinted, the search of a big text on the worker,
// and Escape, which closes the bar and nothing else.

#include "AppTestMain.h"
#include "ComparisonWindow.h"
#include "app/MenuBar.h"
#include "compare_window/FindBar.h"
#include "files/EscapeKeyState.h"
#include "widgets/ModeTimer.h"

#include <QLineEdit>
#include <QMenuBar>
#include <QTest>
#include <QToolButton>

using namespace Tandor;

namespace {

// "bar" in any case at 4, 8, 16 ("barn") and 21.
const QString barText = QStringLiteral("foo bar\nBar baz\nbarn bar\n");

// Lines whose comparison keeps a worker busy for a good while.
QString reversedLines(int count)
{
    QStringList lines;
    for (int i = count - 1; i >= 0; --i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

QLineEdit *field(FindBar *bar)
{
    return bar->findChild<QLineEdit *>(QStringLiteral("findField"));
}

QToolButton *button(FindBar *bar, const char *name)
{
    return bar->findChild<QToolButton *>(QLatin1String(name));
}

// One step of a key table: text typed into the field, a key pressed in it, or a button clicked.
struct Step
{
    enum Kind { Type, Key, Click } kind;
    QString text; // typed text, or the button's name
    int key = 0;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

Step type(const char *text)
{
    return {Step::Type, QString::fromLatin1(text)};
}
Step key(int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    return {Step::Key, {}, k, modifiers};
}
Step click(const char *name)
{
    return {Step::Click, QString::fromLatin1(name)};
}

} // namespace

Q_DECLARE_METATYPE(QList<Step>)

class tst_find : public QObject
{
    Q_OBJECT

private:
    // A shown, active window whose pane 1 holds `text` and has the focus, its poll off.
    static void openWith(ComparisonWindow &win, const QString &text)
    {
        QVERIFY(win.open());
        win.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&win));
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        win.pane(1)->setText(text);
        win.pane(1)->setFocus();
    }

    static FindBar *pressCtrlF(QWidget *focus)
    {
        QTest::keyClick(focus, Qt::Key_F, Qt::ControlModifier);
        return qobject_cast<FindBar *>(QApplication::focusWidget()->parentWidget());
    }

private Q_SLOTS:
    // Ctrl+F opens the bar of the pane that has the focus, else of the one that last had it.
    void ctrlFOpensTheBarOfTheFocusedPane()
    {
        ComparisonWindow win;
        openWith(win, barText);
        QVERIFY(win.wayfinding().findBar(0)->isHidden() && win.wayfinding().findBar(1)->isHidden());
        FindBar *bar = pressCtrlF(win.pane(1));
        QCOMPARE(bar, win.wayfinding().findBar(1));
        QVERIFY(bar->isVisible());
        QVERIFY(win.wayfinding().findBar(0)->isHidden());
        QCOMPARE(QApplication::focusWidget(), field(bar));
        // The bar lies over the bottom of the pane's text, across it.
        QCOMPARE(bar->geometry().bottom(), win.pane(1)->viewport()->geometry().bottom());
        QCOMPARE(bar->width(), win.pane(1)->viewport()->width());

        win.title(0)->setFocus();
        QCOMPARE(pressCtrlF(win.title(0)), win.wayfinding().findBar(1));

        // A selection on one line becomes the text to find.
        win.pane(0)->setFocus();
        win.pane(0)->setCaret(0);
        win.pane(0)->setCaret(4, true);
        FindBar *left = pressCtrlF(win.pane(0));
        QCOMPARE(left, win.wayfinding().findBar(0));
        QCOMPARE(left->pattern(), win.pane(0)->text().left(4));
        QCOMPARE(left->currentMatch(), 0);
    }

    void keys_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<int>("match");
        QTest::addColumn<QString>("status");
        const auto shift = Qt::ShiftModifier;
        QTest::newRow("typing finds the first") << QList<Step>{type("bar")} << 4 << "Line 1.";
        QTest::newRow("typing goes on from the match")
            << QList<Step>{type("ba"), key(Qt::Key_Return), type("r")} << 8 << "Line 2.";
        QTest::newRow("Enter steps to the next")
            << QList<Step>{type("bar"), key(Qt::Key_Return)} << 8 << "Line 2.";
        QTest::newRow("F3 steps to the next")
            << QList<Step>{type("bar"), key(Qt::Key_F3), key(Qt::Key_Enter)} << 16 << "Line 3.";
        QTest::newRow("Enter past the last wraps to the top")
            << QList<Step>{type("bar"), key(Qt::Key_Return), key(Qt::Key_Return),
                           key(Qt::Key_Return), key(Qt::Key_Return)}
            << 4 << "Past the end, back to the top: line 1.";
        QTest::newRow("Shift+Enter wraps to the bottom")
            << QList<Step>{type("bar"), key(Qt::Key_Return, shift)} << 21
            << "Past the start, back to the bottom: line 3.";
        QTest::newRow("Shift+F3 steps back")
            << QList<Step>{type("bar"), key(Qt::Key_Return), key(Qt::Key_Return),
                           key(Qt::Key_F3, shift)}
            << 8 << "Line 2.";
        QTest::newRow("buttons step too")
            << QList<Step>{type("bar"), click("findNext"), click("findNext"), click("findPrevious")}
            << 8 << "Line 2.";
        QTest::newRow("match case")
            << QList<Step>{click("findMatchCase"), type("Bar"), key(Qt::Key_Return)} << 8
            << "Past the end, back to the top: line 2.";
        QTest::newRow("match case turned on finds again")
            << QList<Step>{type("Bar"), click("findMatchCase")} << 8 << "Line 2.";
        QTest::newRow("whole word passes barn")
            << QList<Step>{click("findWholeWord"), type("bar"), key(Qt::Key_Return),
                           key(Qt::Key_Return)}
            << 21 << "Line 3.";
        QTest::newRow("not found") << QList<Step>{type("qux")} << -1 << "Not found.";
        QTest::newRow("an empty field finds nothing")
            << QList<Step>{type("b"), key(Qt::Key_Backspace)} << -1
            << "Enter: next, Shift+Enter: previous, Escape: close";
    }

    // The bar's keys and buttons, from the start of pane 1's text.
    void keys()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(int, match);
        QFETCH(QString, status);
        ComparisonWindow win;
        openWith(win, barText);
        FindBar *bar = pressCtrlF(win.pane(1));
        QVERIFY(bar);
        for (const Step &step : steps) {
            switch (step.kind) {
            case Step::Type: QTest::keyClicks(field(bar), step.text); break;
            case Step::Key: QTest::keyClick(field(bar), Qt::Key(step.key), step.modifiers); break;
            case Step::Click: button(bar, qPrintable(step.text))->click(); break;
            }
        }
        QCOMPARE(bar->currentMatch(), match);
        QCOMPARE(bar->status(), status);
        QCOMPARE(QApplication::focusWidget(), field(bar));
        if (match >= 0)
            QCOMPARE(win.pane(1)->caret(), match);
    }

    // F3 from the menu with the bar closed opens it and goes on from the match last found.
    void menuItemsStepFromTheLastMatch()
    {
        ComparisonWindow win;
        openWith(win, barText);
        FindBar *bar = pressCtrlF(win.pane(1));
        QTest::keyClicks(field(bar), QStringLiteral("bar"));
        QTest::keyClick(field(bar), Qt::Key_Escape);
        QVERIFY(bar->isHidden());
        QCOMPARE(QApplication::focusWidget(), win.pane(1));
        QCOMPARE(win.pane(1)->selectionStart(), 4);
        QCOMPARE(win.pane(1)->selectedText(), QStringLiteral("bar"));
        MenuBar::item(win.menuBar(), QStringLiteral("EditFindNext"))->trigger();
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->currentMatch(), 8);
        MenuBar::item(win.menuBar(), QStringLiteral("EditFindPrevious"))->trigger();
        QCOMPARE(bar->currentMatch(), 4);
    }

    // The matches on screen are tinted, the one found more strongly; closing the bar clears them.
    void matchesOnScreenAreTinted()
    {
        ComparisonWindow win;
        openWith(win, QStringLiteral("xx bar xx bar\nbar\n"));
        FindBar *bar = pressCtrlF(win.pane(1));
        QTest::keyClicks(field(bar), QStringLiteral("bar"));
        QCOMPARE(bar->currentMatch(), 3);
        TextPane *pane = win.pane(1);
        auto colourAt = [pane](int line, int column) {
            const QImage image = pane->viewport()->grab().toImage();
            const int x = int(pane->unitX(line, column)) + 2;
            const int y = int(pane->lineTop(line)) + 1;
            return image.pixelColor(x, y);
        };
        const QColor current(0x4C, 0xC8, 0x4C);
        const QColor other(0xB8, 0xEC, 0xA8);
        QCOMPARE(colourAt(0, 3), current);
        QCOMPARE(colourAt(0, 10), other);
        QCOMPARE(colourAt(1, 0), other);
        QCOMPARE(colourAt(0, 0), QColor(Qt::white));
        QTest::keyClick(field(bar), Qt::Key_Return);
        QCOMPARE(colourAt(0, 3), other);
        QCOMPARE(colourAt(0, 10), current);
        QTest::keyClick(field(bar), Qt::Key_Escape);
        QCOMPARE(colourAt(0, 3), QColor(Qt::white));
    }

    // A search that is not found near where it starts goes on on the worker; the result arrives
    // without another key, and Escape stops a search that runs, then closes the bar.
    void bigTextsAreSearchedOnTheWorker()
    {
        ComparisonWindow win;
        QString text = numberedLines(40000);
        text += QStringLiteral("\nthe end");
        openWith(win, text);
        FindBar *bar = pressCtrlF(win.pane(1));
        bar->setForegroundLimit(1000);
        QTest::keyClicks(field(bar), QStringLiteral("the end"));
        QVERIFY(bar->isSearching());
        QVERIFY(QTest::qWaitFor([bar] { return !bar->isSearching(); }, 10000));
        QCOMPARE(bar->currentMatch(), text.size() - 7);
        // The last line is on screen, and the bar, moved to the top, leaves it in view.
        TextPane *pane = win.pane(1);
        const QRect area = pane->viewport()->geometry();
        const QRect lastRow(area.left(), area.top() + int(pane->lineTop(40000)), area.width(),
                            pane->rowHeight());
        QVERIFY(area.contains(lastRow));
        QVERIFY(!bar->geometry().intersects(lastRow));
        QCOMPARE(bar->y(), area.top());

        // Near the start of a search, a match is found at once.
        pane->setCaret(0);
        QTest::keyClick(pane, Qt::Key_F, Qt::ControlModifier);
        QTest::keyClicks(field(bar), QStringLiteral("line 3"));
        QVERIFY(!bar->isSearching());
        QCOMPARE(bar->currentMatch(), pane->store().lineStart(3));
        QCOMPARE(bar->geometry().bottom(), area.bottom());

        QTest::keyClicks(field(bar), QStringLiteral("x"));
        QVERIFY(bar->isSearching());
        QTest::keyClick(field(bar), Qt::Key_Escape);
        QVERIFY(!bar->isSearching());
        QVERIFY(bar->isVisible());
        QCOMPARE(bar->status(), QStringLiteral("Search stopped."));
        QTest::keyClick(field(bar), Qt::Key_Escape);
        QVERIFY(bar->isHidden());
    }

    // Escape in the bar closes it and leaves the comparison running; in the pane it stops it.
    void escapeInTheBarStopsNoComparison()
    {
        ComparisonWindow win;
        openWith(win, barText);
        win.compareTexts(numberedLines(20), numberedLines(20, QStringLiteral("other")));
        win.comparison().setForegroundLimit(0);
        win.pane(0)->setText(numberedLines(60000));
        win.pane(1)->setText(reversedLines(60000));
        win.comparison().quietPeriodTimer()->setMode(ModeTimer::Off);
        win.comparison().poll();
        QVERIFY(win.comparison().isComparing());

        FindBar *bar = pressCtrlF(win.pane(1));
        QTest::keyClicks(field(bar), QStringLiteral("line 5"));
        QTest::keyClick(field(bar), Qt::Key_Escape);
        QVERIFY(bar->isHidden());
        QVERIFY(win.comparison().isComparing());
        QTest::keyClick(win.pane(1), Qt::Key_Escape);
        QVERIFY(!win.comparison().isComparing());
    }

    // Escape in the bar is not taken for the Escape that stops a load.
    void escapeInTheBarStopsNoLoad()
    {
        ComparisonWindow win;
        openWith(win, barText);
        EscapeKeyState::install();
        const std::uint64_t before = EscapeKeyState::pressCount();
        FindBar *bar = pressCtrlF(win.pane(1));
        QTest::keyClick(field(bar), Qt::Key_Escape);
        QVERIFY(bar->isHidden());
        QCOMPARE(EscapeKeyState::pressCount(), before);
        QTest::keyClick(win.pane(1), Qt::Key_Escape);
        QCOMPARE(EscapeKeyState::pressCount(), before + 1);
    }

    // An edit drops the match found; the next search starts from the caret the edit left.
    void editsDropTheMatch()
    {
        ComparisonWindow win;
        openWith(win, barText);
        FindBar *bar = pressCtrlF(win.pane(1));
        QTest::keyClicks(field(bar), QStringLiteral("bar"));
        QTest::keyClick(field(bar), Qt::Key_Return);
        QCOMPARE(bar->currentMatch(), 8);
        win.pane(1)->replace(10, 1, QStringLiteral("_"));
        QCOMPARE(bar->currentMatch(), -1);
        QCOMPARE(win.pane(1)->caret(), 11);
        QTest::keyClick(field(bar), Qt::Key_Return);
        QCOMPARE(bar->currentMatch(), 16);
    }
};

TANDOR_TEST_MAIN(tst_find)
#include "tst_find.moc"
