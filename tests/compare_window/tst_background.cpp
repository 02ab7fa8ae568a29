// The comparison on a worker thread: a change of the texts stops it and its result is never
// applied, a result for texts that changed meanwhile is never drawn, Escape stops it and leaves the
// result out of date, a load during a comparison, an edit during the comparison that follows
// loads, and the line endings of texts with the same lines told from the worker.

#include "AppTestMain.h"
#include "ComparisonWindow.h"
#include "FileFixtures.h"
#include "compare_window/PaneSources.h"
#include "engine/KestDiff.h"
#include "widgets/ModeTimer.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

using namespace Tandor;

using Tandor::KestDiff::Difference;

namespace {

// Lines whose comparison keeps a worker busy for a good while: the same numbered lines in reverse
// order, so that every line of A has its match in B and no prefix, suffix or unique line makes
// the work short.
QString reversedLines(int count)
{
    QStringList lines;
    for (int i = count - 1; i >= 0; --i)
        lines << QStringLiteral("line %1").arg(i);
    return lines.join(QLatin1Char('\n'));
}

constexpr int slowLines = 60000;

std::vector<Difference> expectedDifferences(const QString &a, const QString &b)
{
    auto lines = [](const QString &text) {
        std::vector<std::string> result;
        for (const QString &line : text.split(QLatin1Char('\n')))
            result.push_back(line.toStdString());
        return result;
    };
    return KestDiff::FindDifferences(lines(a), lines(b));
}

// A window whose every comparison runs in the background; the poll runs only when a test calls
// it.
class BackgroundWindow : public ComparisonWindow
{
public:
    BackgroundWindow()
    {
        comparison().pollTimer()->setMode(ModeTimer::Off);
        compareTexts(numberedLines(20), numberedLines(20, QStringLiteral("other")));
        comparison().setForegroundLimit(0);
    }

    // Sets both texts as a load does, then runs the poll as it runs after the quiet period.
    void startComparing(const QString &a, const QString &b)
    {
        pane(0)->setText(a);
        pane(1)->setText(b);
        comparison().quietPeriodTimer()->setMode(ModeTimer::Off);
        comparison().poll();
    }

    // Runs the event loop until the comparison in the background has ended.
    bool waitForComparison()
    {
        return QTest::qWaitFor([this] { return !comparison().isComparing(); }, 60000);
    }
};

const std::vector<Difference> firstDifferences{{0, 19, 0, 19}};

} // namespace

class tst_background : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // A comparison that finishes in the background is applied and drawn without another poll.
    void resultArrivesWithoutAnotherPoll()
    {
        BackgroundWindow win;
        QVERIFY(win.open());
        QCOMPARE(win.differences(), firstDifferences);
        const QString a = numberedLines(50);
        QString b = a;
        b.replace(QStringLiteral("line 7\n"), QStringLiteral("line seven\n"));
        const qint64 before = win.canvas()->backdrop().cacheKey();
        win.startComparing(a, b);
        QVERIFY(win.waitForComparison());
        QCOMPARE(win.differences(), expectedDifferences(a, b));
        QCOMPARE(win.navigator().blockStartsA(), std::vector<int32_t>{7});
        QVERIFY(win.canvas()->backdrop().cacheKey() != before);
        QVERIFY(!win.comparison().isResultOutOfDate());
    }

    // An edit during a comparison stops it; its result never shows, the next comparison's does.
    void editStopsTheComparison()
    {
        BackgroundWindow win;
        QVERIFY(win.open());
        win.startComparing(numberedLines(slowLines), reversedLines(slowLines));
        QVERIFY(win.comparison().isComparing());
        win.pane(0)->setCaret(win.pane(0)->textLength());
        QTest::keyClick(win.pane(0), 'x');
        QVERIFY(!win.comparison().isComparing());
        QTest::qWait(300);
        QCOMPARE(win.differences(), firstDifferences);

        win.pane(1)->setText(numberedLines(slowLines));
        win.comparison().quietPeriodTimer()->setMode(ModeTimer::Off);
        win.comparison().poll();
        QVERIFY(win.waitForComparison());
        QCOMPARE(win.differences(), expectedDifferences(numberedLines(slowLines) + QLatin1Char('x'),
                                                        numberedLines(slowLines)));
    }

    // A result that is ready, but reaches the window only after the texts changed, is dropped.
    void resultForOldTextsIsNeverDrawn()
    {
        BackgroundWindow win;
        QVERIFY(win.open());
        QTest::qWait(300); // the layout's drawing once the window's size has settled
        win.startComparing(QStringLiteral("a\nb"), QStringLiteral("a\nc"));
        // The worker is done within this; its result waits in the event queue.
        QThread::msleep(300);
        QVERIFY(win.comparison().isComparing());
        const qint64 before = win.canvas()->backdrop().cacheKey();
        win.pane(1)->setText(QStringLiteral("a\nb"));
        QTest::qWait(200);
        QCOMPARE(win.differences(), firstDifferences);
        QCOMPARE(win.canvas()->backdrop().cacheKey(), before);

        win.comparison().quietPeriodTimer()->setMode(ModeTimer::Off);
        win.comparison().poll();
        QVERIFY(win.waitForComparison());
        QVERIFY(win.differences().empty());
    }

    // Escape stops the comparison and leaves the panes; the old differences are kept but not
    // drawn (the strip is grey, the panes unmarked) until the texts change and are compared.
    void escapeLeavesTheResultOutOfDate()
    {
        BackgroundWindow win;
        QVERIFY(win.open());
        QVERIFY(QTest::qWaitForWindowActive(&win));
        const QString a = numberedLines(slowLines);
        const QString b = reversedLines(slowLines);
        const QImage upToDate = win.canvas()->backdrop();
        win.startComparing(a, b);
        QVERIFY(win.comparison().isComparing());

        QTest::keyClick(win.pane(0), Qt::Key_Escape);
        QVERIFY(!win.comparison().isComparing());
        QVERIFY(win.comparison().isResultOutOfDate());
        QCOMPARE(win.differences(), firstDifferences);
        QCOMPARE(win.pane(0)->text(), a);
        QCOMPARE(win.pane(1)->text(), b);
        const QImage stopped = win.canvas()->backdrop();
        QVERIFY(stopped != upToDate);
        QCOMPARE(stopped.pixelColor(stopped.width() / 2, 5),
                 stopped.pixelColor(stopped.width() / 2, stopped.height() - 5)); // all grey
        QVERIFY(win.pane(0)->tints().empty() && win.pane(1)->tints().empty());
        win.comparison().poll();
        QTest::qWait(200);
        QVERIFY(win.comparison().isResultOutOfDate());
        QCOMPARE(win.differences(), firstDifferences);

        // Escape with no comparison running changes nothing.
        QTest::keyClick(win.pane(0), Qt::Key_Escape);
        QCOMPARE(win.pane(0)->text(), a);

        win.startComparing(QStringLiteral("x"), QStringLiteral("x"));
        QVERIFY(win.waitForComparison());
        QVERIFY(!win.comparison().isResultOutOfDate());
        QVERIFY(win.differences().empty());
    }

    // The comparison that starts once loaded texts are in is stopped by an edit like any other: its
    // result, ready or not, never shows, and the comparison after the edit's quiet period does.
    void anEditStopsTheComparisonAfterLoads()
    {
        QTemporaryDir temp;
        const QDir dir(temp.path());
        const QString a = numberedLines(20000);
        QString b = a;
        b.replace(QStringLiteral("line 70\n"), QStringLiteral("line seventy\n"));
        BackgroundWindow win;
        QVERIFY(win.open());
        {
            const auto hold = win.holdComparison();
            win.sources().loadFile(
                FileFixtures::writeFile(dir, QStringLiteral("a.txt"), a.toUtf8()), 0);
            win.sources().loadFile(
                FileFixtures::writeFile(dir, QStringLiteral("b.txt"), b.toUtf8()), 1);
        }
        QCoreApplication::processEvents();
        QVERIFY(win.comparison().isComparing());
        // The worker may be done already; its result then waits in the event queue.
        QThread::msleep(100);
        win.pane(0)->setCaret(0);
        QTest::keyClick(win.pane(0), 'x');
        QVERIFY(!win.comparison().isComparing());
        QTest::qWait(200);
        QVERIFY(win.comparison().isResultOutOfDate());
        QCOMPARE(win.differences(), firstDifferences);

        QVERIFY(QTest::qWaitFor([&] { return !win.comparison().isResultOutOfDate(); }, 10000));
        QCOMPARE(win.differences(), expectedDifferences(QLatin1Char('x') + a, b));
    }

    // The worker tells how the line endings of texts with the same lines differ; a note found for
    // texts that changed before it arrived is never shown.
    void lineEndingsComeWithTheResult()
    {
        BackgroundWindow win;
        QVERIFY(win.open());
        auto *banner = win.findChild<QPushButton *>(QStringLiteral("sameTextsBanner"));
        auto *note = win.findChild<QLabel *>(QStringLiteral("lineEndingsNote"));
        QVERIFY(banner && note);
        win.startComparing(QStringLiteral("one\r\ntwo\r\n"), QStringLiteral("one\ntwo\n"));
        QVERIFY(win.waitForComparison());
        QVERIFY(banner->isVisible());
        QVERIFY(note->isVisible());
        QCOMPARE(note->toolTip(),
                 QStringLiteral("Text A ends its lines with CR LF, text B with LF."));

        win.startComparing(QStringLiteral("one\r\ntwo"), QStringLiteral("one\ntwo\nthree"));
        QVERIFY(win.waitForComparison());
        QVERIFY(!banner->isVisible() && !note->isVisible());
        win.startComparing(QStringLiteral("one\ntwo"), QStringLiteral("one\rtwo"));
        // The worker is done within this; its note waits in the event queue with its result.
        QThread::msleep(300);
        win.pane(1)->setText(QStringLiteral("one\ntwo"));
        QTest::qWait(200);
        QVERIFY(!banner->isVisible() && !note->isVisible());
        win.comparison().quietPeriodTimer()->setMode(ModeTimer::Off);
        win.comparison().poll();
        QVERIFY(win.waitForComparison());
        QVERIFY(banner->isVisible());
        QVERIFY(!note->isVisible());
        QCOMPARE(note->toolTip(), QString());
    }

    // A file loaded into a pane during a comparison stops it; the comparison after the quiet
    // period compares the loaded text.
    void loadDuringComparison()
    {
        QTemporaryDir temp;
        const QByteArray loaded("line 0\nline 1\nnew\n");
        const QString file =
            FileFixtures::writeFile(QDir(temp.path()), QStringLiteral("loaded.txt"), loaded);

        BackgroundWindow win;
        QVERIFY(win.open());
        win.startComparing(numberedLines(slowLines), reversedLines(slowLines));
        QVERIFY(win.comparison().isComparing());
        // The load runs the event loop while it reads, so the comparison may end before the
        // loaded text replaces the old one; once it does, no comparison of the old texts runs.
        win.sources().loadFile(file, 1);
        QVERIFY(!win.comparison().isComparing());
        QCOMPARE(win.pane(1)->text(), QString::fromUtf8(loaded));

        win.pane(0)->setText(numberedLines(2));
        win.comparison().quietPeriodTimer()->setMode(ModeTimer::Off);
        win.comparison().poll();
        QVERIFY(win.waitForComparison());
        QCOMPARE(win.differences(),
                 expectedDifferences(numberedLines(2), QString::fromUtf8(loaded)));
    }
};

TANDOR_TEST_MAIN(tst_background)
#include "tst_background.moc"
