// Nothing computed for other texts is drawn as current: from a change of a pane's text (a load, an
// edit, an encoding choice) until the comparison of the texts in the panes is applied, the panes
// hold no tint or frame and the strip no shape; Next then visits the new result's differences.

#include "AppTestMain.h"
#include "ComparisonWindow.h"
#include "FileFixtures.h"
#include "compare_window/PaneLines.h"
#include "compare_window/PaneSources.h"
#include "engine/KestDiff.h"
#include "files/DragItem.h"
#include "widgets/BevelMenuButton.h"
#include "widgets/ModeTimer.h"

#include <QAction>
#include <QMenu>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>

using namespace Tandor;
using Tandor::KestDiff::Difference;

namespace {

// `count` lines "line N", with the lines in `changed` replaced by "<tag> N", each ended by LF.
QByteArray linesWith(int count, const QList<int> &changed = {}, const QByteArray &tag = "other")
{
    QByteArray bytes;
    for (int n = 0; n < count; ++n)
        bytes +=
            (changed.contains(n) ? tag : QByteArray("line")) + ' ' + QByteArray::number(n) + '\n';
    return bytes;
}

std::vector<Difference> differencesOf(const QString &a, const QString &b)
{
    return KestDiff::FindDifferences(paneLines(TextStore(a))->lines,
                                     paneLines(TextStore(b))->lines);
}

// A pixel of the strip in a warm colour (the "Different" colours and their current one).
bool stripShowsShapes(const ConnectorStrip *strip)
{
    const QImage picture = strip->backdrop().convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QColor c = picture.pixelColor(x, y);
            if (c.red() > c.blue() + 40)
                return true;
        }
    }
    return false;
}

enum class Change { NewPair, EscapeDuringPair, EditDuringComparison, EncodingDuringComparison };

// Looks at the window at every turn of the event loop while a change goes on: anything drawn must
// belong to the comparison of the texts that the panes hold at that moment.
class Watcher : public QObject
{
public:
    explicit Watcher(ComparisonWindow &win)
        : m_win(win)
    {
        connect(&m_timer, &QTimer::timeout, this, &Watcher::look);
        m_timer.start(0);
    }

    // The comparison of the texts in the panes now (kept while they stay the same).
    const std::vector<Difference> &truth()
    {
        const QString a = m_win.pane(0)->text();
        const QString b = m_win.pane(1)->text();
        if (a != m_a || b != m_b || !m_known) {
            m_a = a;
            m_b = b;
            m_true = differencesOf(a, b);
            m_known = true;
        }
        return m_true;
    }

    void look()
    {
        if (&m_win.differences() == m_oldResult)
            ++m_pending;
        const bool drawn = !m_win.pane(0)->tints().empty() || !m_win.pane(1)->tints().empty() ||
                           !m_win.pane(0)->lineFrames().empty() ||
                           !m_win.pane(1)->lineFrames().empty() || stripShowsShapes(m_win.canvas());
        if (drawn && (m_win.isComparisonHeld() || m_win.differences() != truth()))
            m_faults << QStringLiteral("drawn while not compared (%1 lines, %2 lines)")
                            .arg(m_win.pane(0)->lineCount())
                            .arg(m_win.pane(1)->lineCount());
    }

    // The texts are compared and the result applied.
    bool settled()
    {
        look();
        return !m_win.isComparisonHeld() && !m_win.comparison().isComparing() &&
               !m_win.comparison().isResultOutOfDate() && m_win.differences() == truth();
    }

    void stop() { m_timer.stop(); }

    ComparisonWindow &m_win;
    const std::vector<Difference> *m_oldResult = &m_win.differences();
    QTimer m_timer;
    bool m_known = false;
    QString m_a;
    QString m_b;
    std::vector<Difference> m_true;
    int m_pending = 0;
    QStringList m_faults;
};

} // namespace

class tst_stale_marks : public QObject
{
    Q_OBJECT

    QTemporaryDir temp;
    QDir dir{temp.path()};

    QString file(const QString &name, const QByteArray &bytes)
    {
        return FileFixtures::writeFile(dir, name, bytes);
    }

    static void drop(ComparisonWindow &win, const QString &a, const QString &b)
    {
        DragItem item(QList<QUrl>{QUrl::fromLocalFile(a), QUrl::fromLocalFile(b)});
        win.dropFiles(item, 0);
    }

private Q_SLOTS:
    void noOldMarkUntilTheNewTextsAreCompared_data()
    {
        QTest::addColumn<Change>("change");
        QTest::newRow("a new pair loaded over an old result") << Change::NewPair;
        QTest::newRow("Escape during a pair's load") << Change::EscapeDuringPair;
        QTest::newRow("an edit during a comparison") << Change::EditDuringComparison;
        QTest::newRow("an encoding choice during a comparison") << Change::EncodingDuringComparison;
    }

    void noOldMarkUntilTheNewTextsAreCompared()
    {
        QFETCH(Change, change);
        ComparisonWindow win;
        QVERIFY(win.open());
        // The old result: differences on the first screen of both panes.
        win.compareTexts(QString::fromUtf8(linesWith(200)),
                         QString::fromUtf8(linesWith(200, {2, 3, 4, 30, 31})));
        QVERIFY(!win.differences().empty());
        QVERIFY(!win.pane(0)->tints().empty());
        QVERIFY(stripShowsShapes(win.canvas()));

        Watcher watcher(win);
        switch (change) {
        case Change::NewPair:
            drop(win, file(QStringLiteral("a.txt"), linesWith(30000)),
                 file(QStringLiteral("b.txt"), linesWith(30000, {60, 80, 29000}, "new")));
            break;
        case Change::EscapeDuringPair: {
            const QString a = file(QStringLiteral("a.txt"), linesWith(400000, {100}));
            const QString b = file(QStringLiteral("b.txt"), linesWith(300, {40, 90}));
            QTimer::singleShot(0, &win, [&win] {
                QTest::keyPress(win.pane(0), Qt::Key_Escape);
                QTest::keyRelease(win.pane(0), Qt::Key_Escape);
            });
            drop(win, a, b);
            QVERIFY2(win.sources().fileBytes(0).size() < linesWith(400000).size(),
                     "Escape did not cut A");
            QCOMPARE(win.pane(1)->text(), QString::fromUtf8(linesWith(300, {40, 90})));
            break;
        }
        case Change::EditDuringComparison:
            win.comparison().setForegroundLimit(0);
            win.pane(1)->setText(QString::fromUtf8(linesWith(200, {50, 70})));
            win.comparison().quietPeriodTimer()->setMode(ModeTimer::Off);
            win.comparison().poll();
            QVERIFY(win.comparison().isComparing());
            win.pane(0)->setCaret(0);
            QTest::keyClicks(win.pane(0), QStringLiteral("edit "));
            break;
        case Change::EncodingDuringComparison: {
            // Line 60 is "liné 60" in both files: equal in UTF-8, different once B is ASCII.
            const QByteArray accented = linesWith(200, {60}, "lin\xc3\xa9");
            win.sources().loadFile(file(QStringLiteral("a.txt"), accented), 0);
            win.sources().loadFile(file(QStringLiteral("b.txt"), accented), 1);
            win.comparison().setForegroundLimit(0);
            win.comparison().quietPeriodTimer()->setMode(ModeTimer::Off);
            win.comparison().pollTimer()->setMode(ModeTimer::Multiple);
            win.comparison().poll();
            QVERIFY(win.comparison().isComparing());
            auto *button = win.findChild<BevelMenuButton *>(QStringLiteral("encodingButton1"));
            button->rowMenu()->actions().at(7)->trigger(); // ASCII
            break;
        }
        }
        QTRY_VERIFY_WITH_TIMEOUT(watcher.settled(), 60000);
        watcher.stop();
        QVERIFY2(watcher.m_pending > 0, "the change was never seen before its comparison");
        QVERIFY2(watcher.m_faults.isEmpty(), qPrintable(watcher.m_faults.join(QLatin1Char('\n'))));

        // The new result is drawn and Next visits each of its differences, from the top.
        const std::vector<Difference> differences = win.differences();
        QVERIFY(!differences.empty());
        win.button("topButton")->click();
        for (int i = 0; i < int(differences.size()); ++i) {
            win.button("nextButton")->click();
            QCOMPARE(win.navigator().currentDifference(), i);
            QVERIFY(!win.pane(0)->lineFrames().empty() || !win.pane(1)->lineFrames().empty());
            QVERIFY(stripShowsShapes(win.canvas()));
        }
    }

    // While texts are coming (a load, a pair of loads) the progress bar shows, as during a long
    // comparison, once half a second has passed.
    void progressWhileTextsCome()
    {
        ComparisonWindow win;
        QVERIFY(win.open());
        const auto *bar = win.findChild<QProgressBar *>(QStringLiteral("comparisonProgress"));
        std::shared_ptr<void> hold = win.holdComparison();
        QTRY_VERIFY(bar->isVisible());
        hold.reset();
        QVERIFY(!bar->isVisible());
    }

    // Next and Prev do not follow the differences of other texts; Top and Btm go to the ends of
    // the texts.
    void navigationWhileNotCompared()
    {
        ComparisonWindow win;
        QVERIFY(win.open());
        win.compareTexts(QString::fromUtf8(linesWith(300)),
                         QString::fromUtf8(linesWith(300, {100, 200})));
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        win.pane(1)->setText(QString::fromUtf8(linesWith(300, {150})));
        QVERIFY(win.comparison().isResultOutOfDate());
        win.button("nextButton")->click();
        QCOMPARE(win.pane(0)->topLine(), 0);
        QCOMPARE(win.navigator().currentDifference(), -1);
        win.button("bottomButton")->click();
        QVERIFY(win.pane(0)->topLine() > 200);
        win.button("topButton")->click();
        QCOMPARE(win.pane(0)->topLine(), 0);

        win.comparison().quietPeriodTimer()->setMode(ModeTimer::Off);
        win.comparison().poll();
        QVERIFY(!win.comparison().isResultOutOfDate());
        win.button("nextButton")->click();
        QCOMPARE(win.navigator().currentDifference(), 0);
        QCOMPARE(win.pane(1)->topLine(), 140);
    }
};

TANDOR_TEST_MAIN(tst_stale_marks)
#include "tst_stale_marks.moc"
