// The comparison window's controls: their initial state, their layout after resizing, and the
// keyboard focus rules.
#include "AppTestMain.h"
#include "DiffWinTestCase.h"
#include "compare_window/DiffWin.h"
#include "compare_window/PairComparison.h"
#include "compare_window/PaneSources.h"
#include "compare_window/TextPane.h"
#include "widgets/BevelMenuButton.h"
#include "widgets/FilledRect.h"
#include "widgets/ModeTimer.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

using namespace Tandor;

namespace {

// Pixels, with the left and top edges counted from the corner of the content area and not from a
// control's own parent.
struct Box
{
    int left, top, width, height;
};

// Where each control stands for a content area of W x H once the layout has run.
std::vector<std::pair<QString, Box>> expectedLayout(int W, int H)
{
    // The two panes share what the strip (60) and the side margins (2 x 20) leave, and the cast
    // drops the half pixel: a width of 672 gives 286, and 673 gives 286 as well, the odd pixel
    // staying at the right of pane B.
    const int b = static_cast<int>((W - 60 - 40) / 2.0);
    // At the smallest width, 300, a pane is 100 wide and the button would get -2, so it is held at
    // 0.
    const int menu = std::max(0, b - 102); // an encoding button shows no width below 0
    // What stands left goes by constants, pane B and its header by b, and the "different" sample
    // and map B by W. The frame, the four buttons and the banner go around the strip's middle at b
    // + 50: the frame is 124 wide and starts at b - 12, and the banner is one pixel larger on each
    // side. The buttons are 30 wide with steps of 29 or so, so neighbours overlap by a pixel. The
    // bottom row goes by H, and the panes take the height in between: 402 at H = 500.
    return {
        {"background", {2, 2, W - 4, H - 4}},
        {"pane0", {20, 59, b, H - 98}},
        {"connectorStrip", {20 + b, 59, 60, H - 98}},
        {"pane1", {80 + b, 59, b, H - 98}},
        {"titleFrame0", {20, 12, b, 45}},
        {"title0", {21, 12, b - 2, 22}},
        {"encodingButton0", {121, 34, menu, 22}},
        {"encodingCaptionFrame0", {21, 34, 100, 22}},
        {"encodingCaption0", {21, 39, 100, 16}},
        {"titleFrame1", {80 + b, 12, b, 45}},
        {"title1", {81 + b, 12, b - 2, 22}},
        {"encodingButton1", {181 + b, 34, menu, 22}},
        {"encodingCaptionFrame1", {81 + b, 34, 100, 22}},
        {"encodingCaption1", {81 + b, 39, 100, 16}},
        {"navigationFrame", {b - 12, H - 31, 124, 22}},
        {"topButton", {b - 9, H - 29, 30, 18}},
        {"prevButton", {b + 20, H - 29, 30, 18}},
        {"nextButton", {b + 49, H - 29, 30, 18}},
        {"bottomButton", {b + 78, H - 29, 30, 18}},
        {"sameTextsBanner", {b - 13, H - 32, 126, 24}},
        {"sameSample", {20, H - 31, 60, 22}},
        {"sameCaption", {25, H - 25, 50, 16}},
        {"differentSample", {W - 80, H - 31, 60, 22}},
        {"differentCaption", {W - 75, H - 25, 50, 16}},
        {"overviewMap0", {6, 59, 12, H - 98}},
        {"overviewMap1", {W - 18, 59, 12, H - 98}},
    };
}

// The central widget's size leaves out the menu bar, so it is the W x H that expectedLayout takes.
QSize contentSize(DiffWin *win)
{
    return win->centralWidget()->size();
}

void resizeContent(DiffWin *win, QSize size)
{
    // resize() sets the size of the whole window. What the window has beyond its content is
    // measured first and added, so that the content comes out at the wanted size.
    const QSize frame = win->size() - contentSize(win);
    win->resize(size + frame);
    // Lets the pending resize and layout events run before the caller measures.
    QCoreApplication::processEvents();
}

} // namespace

class LayoutTest : public DiffWinTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void opensWithItsContentSizeAndTitle()
    {
        // With this width each pane is 286 wide, which is the "as opened" row of the layout test.
        QCOMPARE(contentSize(win), QSize(672, 500));
        QCOMPARE(win->windowTitle(), QStringLiteral("Text Differences"));
        QVERIFY(win->menuBar());
        QCOMPARE(win->menuBar()->objectName(), QStringLiteral("menuBar"));
    }

    // Each row resizes the same window from where the previous row left it, so the edge locks are
    // exercised growing and shrinking, in both directions and by odd amounts.
    void layoutFollowsTheTable_data()
    {
        // A row is a list of sizes set one after the other. The controls are measured after the
        // last one, so an error that builds up over the steps shows at the end.
        QTest::addColumn<QList<QSize>>("steps");
        // With no steps the window is measured at the size it already has.
        QTest::newRow("as opened") << QList<QSize>{};
        QTest::newRow("minimum 300x150") << QList<QSize>{{300, 150}};
        QTest::newRow("odd width 673x600") << QList<QSize>{{673, 600}};
        QTest::newRow("large 2500x1700") << QList<QSize>{{2500, 1700}};
        QTest::newRow("large, then back to 672x500") << QList<QSize>{{2500, 1700}, {672, 500}};
        // The detour over an odd size in both directions ends at an odd width, where the halved
        // pane width is cut off.
        QTest::newRow("minimum, then 673x600") << QList<QSize>{{300, 150}, {1001, 777}, {673, 600}};
    }
    void layoutFollowsTheTable()
    {
        QFETCH(QList<QSize>, steps);
        for (QSize step : steps) {
            resizeContent(win, step);
            // The content has to take each size exactly, so a step below the minimum of 300 x 150
            // would fail here. contentNeverShrinksBelowTheMinimum covers such sizes.
            QCOMPARE(contentSize(win), step);
        }
        // The size is read back and not taken from the last step, because the first row has none.
        const QSize size = contentSize(win);
        QWidget *content = win->centralWidget();
        for (const auto &[name, box] : expectedLayout(size.width(), size.height())) {
            auto *control = win->findChild<QWidget *>(name);
            QVERIFY2(control, qPrintable(name));
            // The position is mapped to the content area, since pos() counts from a control's
            // parent and the table's numbers do not.
            const QRect actual(control->mapTo(content, QPoint(0, 0)), control->size());
            const QRect expected(box.left, box.top, box.width, box.height);
            // The message gives the control, the content size and both rectangles, because the
            // loop stops at the first control that is off.
            QVERIFY2(actual == expected,
                     qPrintable(QStringLiteral("%1 at %2x%3: %4,%5 %6x%7, expected %8,%9 %10x%11")
                                    .arg(name)
                                    .arg(size.width())
                                    .arg(size.height())
                                    .arg(actual.x())
                                    .arg(actual.y())
                                    .arg(actual.width())
                                    .arg(actual.height())
                                    .arg(expected.x())
                                    .arg(expected.y())
                                    .arg(expected.width())
                                    .arg(expected.height())));
        }
    }

    void contentNeverShrinksBelowTheMinimum()
    {
        // Both sides are under the minimum, so each has to be held by itself. The checks ask for
        // at least the minimum, not for an exact size.
        resizeContent(win, QSize(120, 60));
        QVERIFY(contentSize(win).width() >= 300);
        QVERIFY(contentSize(win).height() >= 150);
    }

    void opensWithCaptionsSamplesAndDemonstrationTexts()
    {
        QCOMPARE(win->findChild<QLineEdit *>("title0")->text(), QStringLiteral("Text A"));
        QCOMPARE(win->findChild<QLineEdit *>("title1")->text(), QStringLiteral("Text B"));
        for (const char *name : {"encodingButton0", "encodingButton1"}) {
            auto *button = win->findChild<BevelMenuButton *>(name);
            QVERIFY(button);
            QCOMPARE(button->text(), QStringLiteral("UTF-8"));
            // Value 0 goes with the first row of the menu, the encoding the button shows.
            QCOMPARE(button->menuValue(), 0);
            QStringList rows;
            for (QAction *row : button->rowMenu()->actions())
                rows << row->text();
            // The lists are compared whole, so the order of the encodings counts and not just
            // their presence.
            QCOMPARE(rows, QStringList({"UTF-8", "ShiftJIS", "Japanese MacOS", "Japanese EUC",
                                        "ShiftJIS-X0212", "ISO 2022-JP", "Windows(DOS) Japanese",
                                        "ASCII"}));
        }
        // isHidden() tells that the banner itself is hidden; it would be false for a control that
        // is merely waiting for its window to be shown.
        QVERIFY(win->findChild<QPushButton *>("sameTextsBanner")->isHidden());
        QCOMPARE(win->findChild<QPushButton *>("sameTextsBanner")->text(),
                 QStringLiteral("All lines same !!"));

        // The two tables are read with one index in the loop below, so their rows must stay in the
        // same order, and its count of 4 must follow when a button is added.
        const std::pair<const char *, const char *> captions[] = {{"nextButton", "Next"},
                                                                  {"prevButton", "Prev"},
                                                                  {"topButton", "Top"},
                                                                  {"bottomButton", "Btm"}};
        // Each help tag goes on to name the keys that do the same.
        const std::pair<const char *, const char *> tags[] = {
            {"nextButton", "To the next difference (Alt+Down or Ctrl+Down)"},
            {"prevButton", "To the previous difference (Alt+Up or Ctrl+Up)"},
            {"topButton", "To the top (Alt+Home)"},
            {"bottomButton", "To the bottom (Alt+End)"}};
        for (size_t i = 0; i < 4; ++i) {
            auto *button = win->findChild<QPushButton *>(captions[i].first);
            QCOMPARE(button->text(), QString::fromLatin1(captions[i].second));
            QCOMPARE(button->toolTip(), QString::fromLatin1(tags[i].second));
            QCOMPARE(button->font().pixelSize(), 10);
            QVERIFY(button->isVisible());
        }
        // The strip and the maps say what they show and how they are used.
        QVERIFY(win->findChild<QWidget *>("connectorStrip")->toolTip().contains("Alt+Down"));
        QVERIFY(win->findChild<QWidget *>("overviewMap0")->toolTip().contains("Click"));
        QCOMPARE(win->findChild<QLabel *>("sameCaption")->text(), QStringLiteral("Same"));
        QCOMPARE(win->findChild<QLabel *>("differentCaption")->text(), QStringLiteral("Different"));
        QCOMPARE(win->findChild<QLabel *>("encodingCaption0")->text(),
                 QStringLiteral("Text encoding:"));
        QCOMPARE(win->findChild<QLabel *>("encodingCaption1")->text(),
                 QStringLiteral("Text encoding:"));
        QCOMPARE(win->findChild<FilledRect *>("sameSample")->fillColor(), QColor(0x99, 0xCC, 0xFF));
        QCOMPARE(win->findChild<FilledRect *>("differentSample")->fillColor(),
                 QColor(0xFF, 0xCC, 0x00));
        QCOMPARE(win->findChild<FilledRect *>("background")->fillColor(), QColor(0xE8, 0xE8, 0xE8));
        QCOMPARE(win->findChild<FilledRect *>("encodingCaptionFrame0")->borderColor(),
                 QColor(0x99, 0x99, 0x99));

        // The demonstration texts, 79 and 74 lines, are the kept bytes of the panes.
        QCOMPARE(win->pane(0)->lineCount(), 79);
        QCOMPARE(win->pane(1)->lineCount(), 74);
        // The kept bytes equal the pane's text in UTF-8, in line with the encoding buttons' first
        // value. This holds at opening, before anything is typed into a pane.
        QCOMPARE(win->sources().fileBytes(0), win->pane(0)->text().toUtf8());
        QCOMPARE(win->sources().fileBytes(1), win->pane(1)->text().toUtf8());
        QVERIFY(win->pane(0)->toolTip().contains(QStringLiteral("(It's Ok to drop two files")));

        // The system's general font is asked for at run time, as it differs between platforms, and
        // the family alone is compared, so the pane may use another size.
        const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        QCOMPARE(win->pane(0)->font().family(), general.family());
        QVERIFY(win->title(0)->font().bold());
        QVERIFY(win->title(0)->isReadOnly());
    }

    void timersStartAsDesigned()
    {
        QCOMPARE(win->comparison().pollTimer()->period(), 100);
        QCOMPARE(win->comparison().pollTimer()->mode(), ModeTimer::Multiple);
        QCOMPARE(win->comparison().quietPeriodTimer()->period(), 500);
        QCOMPARE(App::instance()->openBatchTimer()->period(), 5000);
        // The batch timer belongs to the App and not to the window. It is off as long as no
        // document has been opened, so a test that opens one would have to end the batch before
        // this check.
        QCOMPARE(App::instance()->openBatchTimer()->mode(), ModeTimer::Off);
    }

    // The text areas and, by Tab only, the encoding and navigation buttons, so that the keyboard
    // reaches every control; a click on a button leaves the focus where it was.
    void textAreasAndButtonsTakeFocusInTabOrder()
    {
        QList<QWidget *> focusable;
        // A closed find bar's field takes no focus.
        for (QWidget *w : win->centralWidget()->findChildren<QWidget *>()) {
            // Qt's stronger focus policies contain the Tab bit, so this test of the bit collects
            // the text areas as well as the controls that take focus by Tab alone.
            if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(win->centralWidget()))
                focusable << w;
        }
        for (QWidget *w : focusable) {
            const bool textArea = qobject_cast<TextPane *>(w) || qobject_cast<QLineEdit *>(w);
            // Here the policy is compared as a whole: a button that also took focus by a click
            // would have further bits set and fail.
            const bool tabOnly = w->focusPolicy() == Qt::TabFocus;
            QVERIFY2(textArea || tabOnly,
                     qPrintable(w->objectName() + " " + w->metaObject()->className()));
        }
        // Two panes, two titles, two encoding buttons and four navigation buttons.
        QCOMPARE(focusable.size(), 10);

        // Keyboard focus needs an active window; without the wait the focus widget could still be
        // null when the first key is sent.
        win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win));
        win->pane(0)->setFocus();
        // A pane can be edited, so its text is kept to show at the end that Tab moved the focus on
        // and typed nothing.
        const QString before = win->pane(0)->text();
        // The walk starts in pane A and returns to it with the tenth key, so the ten controls
        // found above form one closed ring.
        const QStringList order = {"pane1",           "title0",    "encodingButton0", "title1",
                                   "encodingButton1", "topButton", "prevButton",      "nextButton",
                                   "bottomButton",    "pane0"};
        for (const QString &next : order) {
            // The key goes to whichever control has the focus now, so each step starts from where
            // the last one ended.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), next);
        }
        QCOMPARE(win->pane(0)->text(), before);

        // Pane B is given the focus because it is neither the start of the walk nor the button
        // clicked, so a focus that moved would be noticed.
        win->pane(1)->setFocus();
        QTest::mouseClick(win->findChild<QPushButton *>("nextButton"), Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), win->pane(1));
    }
};

// The class declares Q_OBJECT in a source file, so its generated code is included below, where the
// class is already known.
TANDOR_TEST_MAIN(LayoutTest)
#include "tst_layout.moc"
