// Change tracking: text changes hold the poll off for the quiet period, the poll compares and
// redraws, and scrolling alone redraws; loaded texts are compared after the quiet period too (a big
// pair's work started at once), and an edit made meanwhile waits out its own.

#include "AppTestMain.h"
#include "ComparisonWindow.h"
#include "FileFixtures.h"
#include "compare_window/PaneSources.h"
#include "widgets/ModeTimer.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

using namespace Tandor;

namespace {

// Counts the strip's drawings by watching its backdrop picture while the event loop runs; the
// poll draws at most once per 100 ms, so looking every 10 ms misses none.
class DrawingCounter
{
public:
    explicit DrawingCounter(const ConnectorStrip *canvas)
        : m_canvas(canvas)
        , m_last(canvas->backdrop().cacheKey())
    {
    }

    // Runs the event loop for `ms` milliseconds, counting new pictures.
    void run(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms) {
            QTest::qWait(10);
            look();
        }
    }

    void look()
    {
        const qint64 key = m_canvas->backdrop().cacheKey();
        if (key != m_last) {
            m_last = key;
            ++m_count;
        }
    }

    int count() const { return m_count; }

private:
    const ConnectorStrip *m_canvas;
    qint64 m_last;
    int m_count = 0;
};

// What the window shows of its result: the strip, the marks in both panes, the counter and the
// banner with the line-endings note.
struct Shown
{
    std::vector<KestDiff::Difference> differences;
    QImage strip;
    std::vector<TextPane::LineTint> tintsA;
    std::vector<TextPane::LineTint> tintsB;
    QString counter;
    bool same = false;
    QString endings;

    static Shown of(ComparisonWindow &win)
    {
        win.updateStrip();
        return {win.differences(),
                win.canvas()->backdrop(),
                win.pane(0)->tints(),
                win.pane(1)->tints(),
                win.findChild<QLabel *>(QStringLiteral("differenceCounter"))->text(),
                win.button("sameTextsBanner")->isVisible(),
                win.findChild<QLabel *>(QStringLiteral("lineEndingsNote"))->toolTip()};
    }
    bool operator==(const Shown &other) const
    {
        auto sameTints = [](const std::vector<TextPane::LineTint> &a,
                            const std::vector<TextPane::LineTint> &b) {
            return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                              [](const auto &x, const auto &y) {
                                  return x.line == y.line && x.start == y.start &&
                                         x.length == y.length && x.colour == y.colour;
                              });
        };
        return differences == other.differences && strip == other.strip &&
               sameTints(tintsA, other.tintsA) && sameTints(tintsB, other.tintsB) &&
               counter == other.counter && same == other.same && endings == other.endings;
    }
};

} // namespace

class tst_timers : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void timersStartAsTheWindowIsCreated()
    {
        ComparisonWindow win;
        QCOMPARE(win.comparison().pollTimer()->mode(), ModeTimer::Multiple);
        QCOMPARE(win.comparison().pollTimer()->period(), 100);
        QCOMPARE(win.comparison().quietPeriodTimer()->mode(), ModeTimer::Off);
        QCOMPARE(win.comparison().quietPeriodTimer()->period(), 500);
    }

    // Typing faster than the poll runs no comparison; once the typing pauses, one runs. The strip
    // is drawn once (grey) at the first change, and once more for the new result.
    void aBurstOfTypingGivesOneComparison()
    {
        ComparisonWindow win;
        QVERIFY(win.open());
        QTest::qWait(300); // the layout's drawing once the window's size has settled
        win.compareTexts(QStringLiteral("abc\nsame"), QStringLiteral("abc\nsame"));
        DrawingCounter drawings(win.canvas());
        drawings.run(150);
        QCOMPARE(drawings.count(), 0);

        win.pane(0)->setCaret(win.pane(0)->textLength());
        for (const char c : {'x', 'y', 'z', 'w'}) {
            QTest::keyClick(win.pane(0), c);
            QCOMPARE(win.comparison().pollTimer()->mode(), ModeTimer::Off);
            QCOMPARE(win.comparison().quietPeriodTimer()->mode(), ModeTimer::Single);
            drawings.run(60);
        }
        QCOMPARE(drawings.count(), 1);
        QVERIFY(win.comparison().isResultOutOfDate());
        QVERIFY(win.differences().empty()); // the old result is kept until the poll compares

        drawings.run(400);
        QCOMPARE(drawings.count(), 1);
        for (int waited = 0; drawings.count() == 1 && waited < 3000; waited += 50)
            drawings.run(50);
        QCOMPARE(win.differences(), (std::vector<Tandor::KestDiff::Difference>{{1, 1, 1, 1}}));
        drawings.run(300);
        QCOMPARE(drawings.count(), 2);
    }

    // The poll redraws after a scroll, and does nothing while nothing changed.
    void thePollFollowsScrolling()
    {
        ComparisonWindow win;
        QVERIFY(win.open());
        QTest::qWait(300); // the layout's drawing once the window's size has settled
        win.comparison().pollTimer()->setMode(ModeTimer::Off);
        win.compareTexts(numberedLines(100), numberedLines(100, QStringLiteral("other")));
        const qint64 before = win.canvas()->backdrop().cacheKey();
        win.comparison().poll();
        QCOMPARE(win.canvas()->backdrop().cacheKey(), before);

        win.pane(0)->setTopLine(25);
        win.comparison().poll();
        const qint64 scrolled = win.canvas()->backdrop().cacheKey();
        QVERIFY(scrolled != before);
        win.comparison().poll();
        QCOMPARE(win.canvas()->backdrop().cacheKey(), scrolled);

        // And the running poll picks a scroll up by itself.
        win.comparison().pollTimer()->setMode(ModeTimer::Multiple);
        DrawingCounter drawings(win.canvas());
        win.pane(1)->setTopLine(40);
        for (int waited = 0; drawings.count() == 0 && waited < 2000; waited += 20)
            drawings.run(20);
        QCOMPARE(drawings.count(), 1);
    }

    // The change draws the strip grey at once; during the quiet period after it the canvas does
    // not follow a scroll; after m_quietPeriodTimer the poll compares, stores the new top lines
    // and draws once, then draws once more because the comparison reset its record of the top
    // lines.
    void changesAreFollowedOnlyAfterTheQuietPeriod()
    {
        ComparisonWindow win;
        QVERIFY(win.open());
        QTest::qWait(300); // the layout's drawing once the window's size has settled
        win.compareTexts(numberedLines(100), numberedLines(100));
        DrawingCounter drawings(win.canvas());

        win.pane(1)->setText(numberedLines(100, QStringLiteral("other")));
        QCOMPARE(win.comparison().pollTimer()->mode(), ModeTimer::Off);
        win.pane(0)->setTopLine(30);
        drawings.run(300);
        QCOMPARE(drawings.count(), 1);
        QVERIFY(win.differences().empty());

        for (int waited = 0; drawings.count() == 1 && waited < 3000; waited += 20)
            drawings.run(20);
        QCOMPARE(win.differences().size(), size_t(1));
        QCOMPARE(win.comparison().pollTimer()->mode(), ModeTimer::Multiple);
        QCOMPARE(win.comparison().quietPeriodTimer()->mode(), ModeTimer::Off);
        drawings.run(400);
        QCOMPARE(drawings.count(), 3);
    }

    // Texts loaded under a hold (as a launch or a drop loads its pair) reach the comparison as an
    // edit does, after the quiet period; a pair too big for the poll starts on its worker at once,
    // but its result shows no sooner. Either way the window shows what a comparison of the same
    // texts shows.
    void loadsAreComparedAfterTheQuietPeriod_data()
    {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<bool>("background");
        const QByteArray a("one\ntwo\nthree\nfour\n");
        const QByteArray b("one\n2\nthree\nfour\nfive\n");
        QTest::newRow("differences") << a << b << false;
        QTest::newRow("the same lines, other endings")
            << QByteArray("one\r\ntwo\r\n") << QByteArray("one\ntwo\n") << false;
        QTest::newRow("differences, in the background") << a << b << true;
        QTest::newRow("other endings, in the background")
            << QByteArray("one\r\ntwo\r\n") << QByteArray("one\ntwo\n") << true;
    }
    void loadsAreComparedAfterTheQuietPeriod()
    {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(bool, background);
        QTemporaryDir temp;
        const QDir dir(temp.path());
        ComparisonWindow win;
        QVERIFY(win.open());
        if (background)
            win.comparison().setForegroundLimit(0);
        QElapsedTimer sinceLoads;
        {
            const auto hold = win.holdComparison();
            win.sources().loadFile(FileFixtures::writeFile(dir, QStringLiteral("a.txt"), a), 0);
            win.sources().loadFile(FileFixtures::writeFile(dir, QStringLiteral("b.txt"), b), 1);
            sinceLoads.start();
        }
        QCoreApplication::processEvents();
        QCOMPARE(win.comparison().isComparing(), background);
        QCOMPARE(win.comparison().quietPeriodTimer()->mode(), ModeTimer::Single);
        // A comparison that started early ends well within the quiet period; its result waits.
        QTRY_VERIFY(!win.comparison().isComparing());
        if (win.comparison().quietPeriodTimer()->mode() == ModeTimer::Single)
            QVERIFY(win.comparison().isResultOutOfDate());
        QTRY_VERIFY(!win.comparison().isResultOutOfDate());
        QVERIFY(sinceLoads.elapsed() >= 500);
        const Shown compared = Shown::of(win);

        win.comparison().setForegroundLimit(256 * 1024);
        win.compareTexts(win.pane(0)->text(), win.pane(1)->text());
        QVERIFY(!win.comparison().isResultOutOfDate());
        QVERIFY(Shown::of(win) == compared);
    }

    // An edit made while a load goes on keeps its quiet period: the load's end compares nothing,
    // and the comparison after the quiet period is that of the edited text.
    void anEditDuringALoadKeepsItsQuietPeriod()
    {
        QTemporaryDir temp;
        const QDir dir(temp.path());
        ComparisonWindow win;
        QVERIFY(win.open());
        win.compareTexts(QStringLiteral("abc"), QStringLiteral("abc"));
        win.pane(0)->setCaret(win.pane(0)->textLength());
        {
            const auto hold = win.holdComparison();
            QTest::keyClick(win.pane(0), 'x');
            win.sources().loadFile(FileFixtures::writeFile(dir, QStringLiteral("b.txt"), "abc"), 1);
        }
        QCoreApplication::processEvents();
        QVERIFY(win.comparison().isResultOutOfDate());
        QCOMPARE(win.comparison().quietPeriodTimer()->mode(), ModeTimer::Single);
        QTRY_VERIFY_WITH_TIMEOUT(!win.comparison().isResultOutOfDate(), 5000);
        QCOMPARE(win.differences(), (std::vector<Tandor::KestDiff::Difference>{{0, 0, 0, 0}}));
        QCOMPARE(win.pane(0)->text(), QStringLiteral("abcx"));
    }
};

TANDOR_TEST_MAIN(tst_timers)
#include "tst_timers.moc"
