// The comparison window's controls: their initial state, their layout after resizing, and the
// keyboard focus rules.
#include "DiffWinTestCase.h"
#include "compare_window/BevelMenuButton.h"
#include "compare_window/DiffWin.h"
#include "compare_window/FilledRect.h"
#include "compare_window/ModeTimer.h"
#include "compare_window/TextPane.h"

#include <QAction>
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

namespace {

struct Box
{
    int left, top, width, height;
};

// Where each control stands for a content area of W x H once the layout has run.
std::vector<std::pair<QString, Box>> expectedLayout(int W, int H)
{
    const int b = static_cast<int>((W - 60 - 40) / 2.0);
    const int menu = std::max(0, b - 102); // an encoding button shows no width below 0
    return {
        {"WinBack", {2, 2, W - 4, H - 4}},
        {"txtBox0", {20, 59, b, H - 98}},
        {"diffCanvas", {20 + b, 59, 60, H - 98}},
        {"txtBox1", {80 + b, 59, b, H - 98}},
        {"titleBack0", {20, 12, b, 45}},
        {"titleBox0", {21, 12, b - 2, 22}},
        {"TEBmenu0", {121, 34, menu, 22}},
        {"TEBack0", {21, 34, 100, 22}},
        {"Label3", {21, 39, 100, 16}},
        {"titleBack1", {80 + b, 12, b, 45}},
        {"titleBox1", {81 + b, 12, b - 2, 22}},
        {"TEBmenu1", {181 + b, 34, menu, 22}},
        {"TEBack1", {81 + b, 34, 100, 22}},
        {"Label4", {81 + b, 39, 100, 16}},
        {"BtnsBack", {b - 12, H - 31, 124, 22}},
        {"TopBtn", {b - 9, H - 29, 30, 18}},
        {"PrevBtn", {b + 20, H - 29, 30, 18}},
        {"NextBtn", {b + 49, H - 29, 30, 18}},
        {"BtmBtn", {b + 78, H - 29, 30, 18}},
        {"SameFilm", {b - 13, H - 32, 126, 24}},
        {"SameColSample", {20, H - 31, 60, 22}},
        {"Label1", {25, H - 25, 50, 16}},
        {"DiffColSample", {W - 80, H - 31, 60, 22}},
        {"Label2", {W - 75, H - 25, 50, 16}},
    };
}

QSize contentSize(DiffWin *win)
{
    return win->centralWidget()->size();
}

void resizeContent(DiffWin *win, QSize size)
{
    const QSize frame = win->size() - contentSize(win);
    win->resize(size + frame);
    QCoreApplication::processEvents();
}

} // namespace

class LayoutTest : public DiffWinTestCase
{
    Q_OBJECT

private Q_SLOTS:
    void opensWithItsContentSizeAndTitle()
    {
        QCOMPARE(contentSize(win), QSize(672, 500));
        QCOMPARE(win->windowTitle(), QStringLiteral("Text Differences"));
        QVERIFY(win->menuBar());
        QCOMPARE(win->menuBar()->objectName(), QStringLiteral("MenuBar1"));
    }

    // Each row resizes the same window from where the previous row left it, so the edge locks are
    // exercised growing and shrinking, in both directions and by odd amounts.
    void layoutFollowsTheTable_data()
    {
        QTest::addColumn<QList<QSize>>("steps");
        QTest::newRow("as opened") << QList<QSize>{};
        QTest::newRow("minimum 300x150") << QList<QSize>{{300, 150}};
        QTest::newRow("odd width 673x600") << QList<QSize>{{673, 600}};
        QTest::newRow("large 2500x1700") << QList<QSize>{{2500, 1700}};
        QTest::newRow("large, then back to 672x500") << QList<QSize>{{2500, 1700}, {672, 500}};
        QTest::newRow("minimum, then 673x600") << QList<QSize>{{300, 150}, {1001, 777}, {673, 600}};
    }
    void layoutFollowsTheTable()
    {
        QFETCH(QList<QSize>, steps);
        for (QSize step : steps) {
            resizeContent(win, step);
            QCOMPARE(contentSize(win), step);
        }
        const QSize size = contentSize(win);
        QWidget *content = win->centralWidget();
        for (const auto &[name, box] : expectedLayout(size.width(), size.height())) {
            auto *control = win->findChild<QWidget *>(name);
            QVERIFY2(control, qPrintable(name));
            const QRect actual(control->mapTo(content, QPoint(0, 0)), control->size());
            const QRect expected(box.left, box.top, box.width, box.height);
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
        resizeContent(win, QSize(120, 60));
        QVERIFY(contentSize(win).width() >= 300);
        QVERIFY(contentSize(win).height() >= 150);
    }

    void opensWithCaptionsSamplesAndDemonstrationTexts()
    {
        QCOMPARE(win->findChild<QLineEdit *>("titleBox0")->text(), QStringLiteral("Text A"));
        QCOMPARE(win->findChild<QLineEdit *>("titleBox1")->text(), QStringLiteral("Text B"));
        for (const char *name : {"TEBmenu0", "TEBmenu1"}) {
            auto *button = win->findChild<BevelMenuButton *>(name);
            QVERIFY(button);
            QCOMPARE(button->text(), QStringLiteral("UTF-8"));
            QCOMPARE(button->menuValue(), 0);
            QStringList rows;
            for (QAction *row : button->rowMenu()->actions())
                rows << row->text();
            QCOMPARE(rows, QStringList({"UTF-8", "ShiftJIS", "Japanese MacOS", "Japanese EUC",
                                        "ShiftJIS-X0212", "ISO 2022-JP", "Windows(DOS) Japanese",
                                        "ASCII"}));
        }
        QVERIFY(win->findChild<QPushButton *>("SameFilm")->isHidden());
        QCOMPARE(win->findChild<QPushButton *>("SameFilm")->text(),
                 QStringLiteral("All lines same !!"));

        const std::pair<const char *, const char *> captions[] = {
            {"NextBtn", "Next"}, {"PrevBtn", "Prev"}, {"TopBtn", "Top"}, {"BtmBtn", "Btm"}};
        const std::pair<const char *, const char *> tags[] = {
            {"NextBtn", "To the next difference"},
            {"PrevBtn", "To the previous difference"},
            {"TopBtn", "To the top"},
            {"BtmBtn", "To the bottom"}};
        for (size_t i = 0; i < 4; ++i) {
            auto *button = win->findChild<QPushButton *>(captions[i].first);
            QCOMPARE(button->text(), QString::fromLatin1(captions[i].second));
            QCOMPARE(button->toolTip(), QString::fromLatin1(tags[i].second));
            QCOMPARE(button->font().pixelSize(), 10);
            QVERIFY(button->isVisible());
        }
        QCOMPARE(win->findChild<QLabel *>("Label1")->text(), QStringLiteral("Same"));
        QCOMPARE(win->findChild<QLabel *>("Label2")->text(), QStringLiteral("Different"));
        QCOMPARE(win->findChild<QLabel *>("Label3")->text(), QStringLiteral("Text encoding:"));
        QCOMPARE(win->findChild<QLabel *>("Label4")->text(), QStringLiteral("Text encoding:"));
        QCOMPARE(win->findChild<FilledRect *>("SameColSample")->fillColor(),
                 QColor(0x99, 0xCC, 0xFF));
        QCOMPARE(win->findChild<FilledRect *>("DiffColSample")->fillColor(),
                 QColor(0xFF, 0xCC, 0x00));
        QCOMPARE(win->findChild<FilledRect *>("WinBack")->fillColor(), QColor(0xE8, 0xE8, 0xE8));
        QCOMPARE(win->findChild<FilledRect *>("TEBack0")->borderColor(), QColor(0x99, 0x99, 0x99));

        // The demonstration texts, 79 and 74 lines, are the kept bytes of the panes.
        QCOMPARE(win->pane(0)->text().count(QLatin1Char('\n')) + 1, 79);
        QCOMPARE(win->pane(1)->text().count(QLatin1Char('\n')) + 1, 74);
        QCOMPARE(win->pane(0)->document()->blockCount(), 79);
        QCOMPARE(win->keptBytes(0), win->pane(0)->text().toUtf8());
        QCOMPARE(win->keptBytes(1), win->pane(1)->text().toUtf8());
        QVERIFY(win->pane(0)->toolTip().contains(QStringLiteral("(It's Ok to drop two files")));

        const QFont general = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        QCOMPARE(win->pane(0)->font().family(), general.family());
        QVERIFY(win->title(0)->font().bold());
        QVERIFY(win->title(0)->isReadOnly());
    }

    void timersStartAsDesigned()
    {
        QCOMPARE(win->timer(1)->period(), 100);
        QCOMPARE(win->timer(1)->mode(), ModeTimer::Multiple);
        QCOMPARE(win->timer(2)->period(), 500);
        QCOMPARE(win->timer(3)->period(), 5000);
        QCOMPARE(win->timer(3)->mode(), ModeTimer::Off);
    }

    void onlyTheTextAreasTakeFocusInTabOrder()
    {
        QList<QWidget *> focusable;
        for (QWidget *w : win->centralWidget()->findChildren<QWidget *>()) {
            if (w->focusPolicy() & Qt::TabFocus)
                focusable << w;
        }
        for (QWidget *w : focusable) {
            const bool textArea = qobject_cast<TextPane *>(w) || qobject_cast<QLineEdit *>(w);
            QVERIFY2(textArea, qPrintable(w->objectName() + " " + w->metaObject()->className()));
        }
        QCOMPARE(focusable.size(), 4);

        win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win));
        win->pane(0)->setFocus();
        const QString before = win->pane(0)->text();
        const QStringList order = {"txtBox1", "titleBox0", "titleBox1", "txtBox0"};
        for (const QString &next : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget()->objectName(), next);
        }
        QCOMPARE(win->pane(0)->text(), before);
    }
};

QTEST_MAIN(LayoutTest)
#include "tst_layout.moc"
