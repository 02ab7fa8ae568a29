// The Go menu's keys, which step the panes as the buttons do, and Go to Line.

#include "AppTestMain.h"
#include "ComparisonWindow.h"
#include "compare_window/GoToLineDialog.h"
#include "widgets/ModeTimer.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QScrollBar>
#include <QTest>

using namespace Tandor;

namespace {

// threeChangesOf200Lines: with the panes' 10 context lines the buttons put its differences at the
// tops (0, 0), (30, 34) and (80, 87).

struct Tops
{
    // Zero-based top lines, left for pane 0 and right for pane 1; a negative value is replaced by
    // that pane's scroll bar maximum when the test compares.
    int left;
    int right;
};

} // namespace

// Lets Tops travel through QTest's data table as a column type. The macro has to stand at global
// scope, so it comes after the unnamed namespace is closed.
Q_DECLARE_METATYPE(Tops)

class tst_goto : public QObject
{
    Q_OBJECT

private:
    // Key clicks and QApplication::focusWidget() depend on an active window, so tests call this
    // before they set a focus or press a key.
    static void openActive(ComparisonWindow &win)
    {
        QVERIFY(win.open());
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        win.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&win));
    }

    // Looks the action up by its object name, not its visible text. The result is null when no
    // action has that name.
    static QAction *item(ComparisonWindow &win, const char *name)
    {
        return win.menuBar()->findChild<QAction *>(QLatin1String(name));
    }

    // Finds the dialog among the window's descendants; null as long as none exists, so call it
    // after the key or menu item that opens it.
    static GoToLineDialog *dialog(ComparisonWindow &win)
    {
        return win.findChild<GoToLineDialog *>(QStringLiteral("goToLineDialog"));
    }

private Q_SLOTS:
    // Each row: the buttons pressed first (T, P, N, B for Top, Prev, Next, Btm; a number scrolls
    // both panes to that top line), the widget with the focus, the key, and the tops the key
    // leaves, which are those the button gives from the same place. -1 stands for a pane's last
    // top line.
    void keysStepAsTheButtons_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("focus");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<Qt::Key>("key");
        QTest::addColumn<Tops>("tops");
        // Zero-based index of the current difference after the key; -1 when none is current.
        QTest::addColumn<int>("current");
        using Mods = Qt::KeyboardModifiers;
        // QTest checks each value's type against its column, so the rows wrap these single
        // modifiers in Mods to get Qt::KeyboardModifiers.
        const auto alt = Qt::AltModifier;
        const auto ctrl = Qt::ControlModifier;
        QTest::newRow("Alt+Down after Top")
            << "T"
            << "pane0" << Mods(alt) << Qt::Key_Down << Tops{0, 0} << 0;
        // Top leaves no difference current and the first Next takes number 0, so "TN" starts this
        // row at 0 and the key moves on to 1.
        QTest::newRow("Ctrl+Down from the first, pane B focused")
            << "TN"
            << "pane1" << Mods(ctrl) << Qt::Key_Down << Tops{30, 34} << 1;
        QTest::newRow("Alt+Down at the last stays")
            << "TNNN"
            << "pane0" << Mods(alt) << Qt::Key_Down << Tops{80, 87} << 2;
        QTest::newRow("Alt+Up from the third")
            << "TNNN"
            << "pane1" << Mods(alt) << Qt::Key_Up << Tops{30, 34} << 1;
        QTest::newRow("Ctrl+Up from the second, title focused")
            << "TNN"
            << "title0" << Mods(ctrl) << Qt::Key_Up << Tops{0, 0} << 0;
        // Btm leaves no difference current either, so stepping up from there takes the last one,
        // number 2.
        QTest::newRow("Alt+Up after Btm")
            << "B"
            << "pane0" << Mods(alt) << Qt::Key_Up << Tops{80, 87} << 2;
        QTest::newRow("Alt+Down after scrolling to 50")
            << "50"
            << "pane0" << Mods(alt) << Qt::Key_Down << Tops{80, 87} << 2;
        QTest::newRow("Alt+End") << "TN"
                                 << "pane1" << Mods(alt) << Qt::Key_End << Tops{-1, -1} << -1;
        QTest::newRow("Alt+Home") << "B"
                                  << "pane0" << Mods(alt) << Qt::Key_Home << Tops{0, 0} << -1;
    }
    void keysStepAsTheButtons()
    {
        QFETCH(QString, start);
        QFETCH(QString, focus);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(Qt::Key, key);
        QFETCH(Tops, tops);
        QFETCH(int, current);
        ComparisonWindow win;
        openActive(win);
        win.compareTexts(numberedLines(200), threeChangesOf200Lines());
        bool isNumber = false;
        // The flag is needed because toInt() also gives 0 for letters such as "TN", and 0 is a
        // valid top line.
        const int top = start.toInt(&isNumber);
        if (isNumber) {
            win.pane(0)->setTopLine(top);
            win.pane(1)->setTopLine(top);
        } else {
            for (QChar press : start) {
                // Any letter other than T, P and N counts as Btm.
                const char *button = press == 'T'   ? "topButton"
                                     : press == 'P' ? "prevButton"
                                     : press == 'N' ? "nextButton"
                                                    : "bottomButton";
                win.button(button)->click();
            }
        }
        // The focus column holds an object name. It must exist in the window, since the pointer is
        // used right away.
        auto *target = win.findChild<QWidget *>(focus);
        target->setFocus();
        QCOMPARE(QApplication::focusWidget(), target);
        // Both texts are kept to show that the key only moves the view and edits neither pane,
        // whichever widget has the focus.
        const QString textA = win.pane(0)->text();
        const QString textBefore = win.pane(1)->text();

        QTest::keyClick(target, key, modifiers);

        // The last top line depends on the pane's height, so it is read from the scroll bar,
        // separately for each pane, instead of standing in the table.
        const int left = tops.left < 0 ? win.pane(0)->verticalScrollBar()->maximum() : tops.left;
        const int right = tops.right < 0 ? win.pane(1)->verticalScrollBar()->maximum() : tops.right;
        QCOMPARE(win.pane(0)->topLine(), left);
        QCOMPARE(win.pane(1)->topLine(), right);
        QCOMPARE(win.navigator().currentDifference(), current);
        QCOMPARE(win.pane(0)->text(), textA);
        QCOMPARE(win.pane(1)->text(), textBefore);
    }

    void goMenuShowsTheKeys()
    {
        ComparisonWindow win;
        // The order of the keys counts: the lists are compared element by element, and the first
        // shortcut of a QAction is its primary one.
        const std::pair<const char *, QList<QKeySequence>> items[] = {
            {"GoNextDifference",
             {QKeySequence(Qt::ALT | Qt::Key_Down), QKeySequence(Qt::CTRL | Qt::Key_Down)}},
            {"GoPreviousDifference",
             {QKeySequence(Qt::ALT | Qt::Key_Up), QKeySequence(Qt::CTRL | Qt::Key_Up)}},
            {"GoTop", {QKeySequence(Qt::ALT | Qt::Key_Home)}},
            {"GoBottom", {QKeySequence(Qt::ALT | Qt::Key_End)}},
            {"GoLine", {QKeySequence(Qt::CTRL | Qt::Key_L)}},
        };
        for (const auto &[name, keys] : items) {
            QAction *action = item(win, name);
            QVERIFY2(action && action->isEnabled(), name);
            QCOMPARE(action->shortcuts(), keys);
        }
    }

    // The number typed, and the line (1-based) the caret goes to; 0 when the input is refused.
    void goToLine_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<int>("line");
        QTest::newRow("first") << "1" << 1;
        QTest::newRow("middle, blanks around") << "  120 " << 120;
        QTest::newRow("last") << "300" << 300;
        QTest::newRow("past the end") << "301" << 300;
        // Too large for any integer type, yet expected to end on the last line like 301 and not to
        // be refused as a non-number.
        QTest::newRow("far past the end") << "99999999999999999999999" << 300;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-4" << 0;
        // QString::toInt() would accept this as 4, so a plain conversion is not enough to refuse
        // it.
        QTest::newRow("plus sign") << "+4" << 0;
        QTest::newRow("fraction") << "2.5" << 0;
        QTest::newRow("words") << "ten" << 0;
        QTest::newRow("empty") << "" << 0;
    }
    void goToLine()
    {
        QFETCH(QString, input);
        QFETCH(int, line);
        ComparisonWindow win;
        openActive(win);
        // The panes differ in length so that the limit of 300 can only come from pane 1; pane 0
        // ends at 200.
        win.compareTexts(numberedLines(200), numberedLines(300, QStringLiteral("b")));
        TextPane *pane = win.pane(1);
        pane->setFocus();
        QTest::keyClick(pane, Qt::Key_L, Qt::ControlModifier);
        // The dialog must open without blocking: the key click has to return while it is still
        // open for the test to go on and fill it in.
        GoToLineDialog *ask = dialog(win);
        QVERIFY(ask);
        QTRY_VERIFY(ask->isVisible());
        QCOMPARE(ask->input()->text(), QStringLiteral("1"));

        ask->input()->setText(input);
        QTest::keyClick(ask->input(), Qt::Key_Return);
        // A refused input keeps the dialog open with the valid range shown, and moves neither
        // caret nor view.
        if (line == 0) {
            QVERIFY(ask->isVisible());
            QVERIFY(ask->problem()->isVisible());
            QVERIFY(ask->problem()->text().contains(QStringLiteral("from 1 to 300")));
            QCOMPARE(pane->caret(), 0);
            QCOMPARE(pane->topLine(), 0);
            ask->reject();
            return;
        }
        QVERIFY(!ask->isVisible());
        const int wanted = line - 1;
        QCOMPARE(pane->store().lineAt(pane->caret()), wanted);
        QCOMPARE(pane->caret(), pane->lineStart(wanted));
        QVERIFY(pane->topLine() <= wanted && wanted < pane->topLine() + pane->rowsShown());
        // Focus may return to the pane only after events are processed, hence the retrying
        // compare.
        QTRY_COMPARE(QApplication::focusWidget(), pane);
        // The other pane has not moved.
        QCOMPARE(win.pane(0)->topLine(), 0);
    }

    // The pane that had the focus last, when the focus is elsewhere now, and a line already on
    // screen, which does not scroll.
    void goToLineTakesTheLastFocusedPane()
    {
        ComparisonWindow win;
        openActive(win);
        win.compareTexts(numberedLines(200), numberedLines(300, QStringLiteral("b")));
        win.pane(1)->setFocus();
        // The title belongs to side 0 while the last focused pane is 1, so choosing the pane by
        // the focused widget's side would fail here.
        win.title(0)->setFocus();
        QCOMPARE(QApplication::focusWidget(), win.title(0));
        item(win, "GoLine")->trigger();
        GoToLineDialog *ask = dialog(win);
        QTRY_VERIFY(ask->isVisible());
        QVERIFY(ask->findChild<QLabel *>(QStringLiteral("goToLinePrompt"))
                    ->text()
                    .contains(QStringLiteral("text B")));
        ask->input()->setText(QStringLiteral("5"));
        QTest::keyClick(ask->input(), Qt::Key_Enter);
        QCOMPARE(win.pane(1)->caret(), win.pane(1)->lineStart(4));
        QCOMPARE(win.pane(1)->topLine(), 0);
        QCOMPARE(win.pane(0)->caret(), 0);
    }
};

TANDOR_TEST_MAIN(tst_goto)
#include "tst_goto.moc"
