// The comparison on its own, over two panes without the window: what it tells and when, holds,
// the quiet period, results of texts that changed meanwhile, and the run that starts as soon as
// the holds are released.

#include "ComparisonWindow.h"
#include "compare_window/PairComparison.h"
#include "compare_window/TextPane.h"
#include "widgets/ModeTimer.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <vector>

using namespace Tandor;
using KestDiff::Difference;

namespace {

struct Pair
{
    QWidget host;
    std::array<TextPane *, 2> panes{new TextPane(0, &host), new TextPane(1, &host)};
    PairComparison comparison{{panes[0], panes[1]}};
    // What the comparison told, in order: "state" for stateChanged, "result" for resultApplied.
    QStringList told;

    explicit Pair(bool background = false)
    {
        if (background)
            comparison.setForegroundLimit(0);
        QObject::connect(&comparison, &PairComparison::stateChanged,
                         [this] { told << QStringLiteral("state"); });
        QObject::connect(&comparison, &PairComparison::resultApplied,
                         [this] { told << QStringLiteral("result"); });
    }

    // Replaces a text as a load does; the quiet period is left out, the poll stays off (the test
    // polls).
    void setText(int index, const QString &text)
    {
        panes[size_t(index)]->setText(text);
        comparison.quietPeriodTimer()->setMode(ModeTimer::Off);
    }
    // Takes what was told so far.
    QStringList take() { return std::exchange(told, {}); }
    const std::vector<Difference> &differences() const { return *comparison.differences(); }
    // Runs the event loop until the running comparison has ended.
    bool waitForRun()
    {
        QElapsedTimer clock;
        clock.start();
        while (comparison.isComparing() && clock.elapsed() < 10000)
            QTest::qWait(10);
        return !comparison.isComparing();
    }
};

const std::vector<Difference> oneChange{{1, 1, 1, 1}};

} // namespace

class tst_pair_comparison : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each change of state is told once, and a result once, the state before the result: the
    // change of a text, the start of a background run, its result.
    void eachChangeIsToldOnce_data()
    {
        QTest::addColumn<bool>("background");
        QTest::newRow("compared in the poll") << false;
        QTest::newRow("compared in the background") << true;
    }
    void eachChangeIsToldOnce()
    {
        QFETCH(bool, background);
        Pair p(background);
        p.setText(0, QStringLiteral("a\nb"));
        p.setText(1, QStringLiteral("a\nc"));
        QCOMPARE(p.take(), QStringList{QStringLiteral("state")});
        QVERIFY(p.comparison.isResultOutOfDate());
        QVERIFY(p.comparison.isPending());

        p.comparison.poll();
        if (background) {
            QCOMPARE(p.take(), QStringList{QStringLiteral("state")});
            QVERIFY(p.comparison.isComparing());
            QVERIFY(p.waitForRun());
        }
        QCOMPARE(p.take(), (QStringList{QStringLiteral("state"), QStringLiteral("result")}));
        QVERIFY(!p.comparison.isResultOutOfDate());
        QVERIFY(!p.comparison.isPending());
        QCOMPARE(p.differences(), oneChange);

        // Nothing changed: the poll tells nothing.
        p.comparison.poll();
        QVERIFY(p.take().isEmpty());
        // Typing on while the result is out of date changes no state.
        p.panes[0]->setCaret(p.panes[0]->textLength());
        QTest::keyClick(p.panes[0], 'x');
        QTest::keyClick(p.panes[0], 'y');
        QCOMPARE(p.take(), QStringList{QStringLiteral("state")});
    }

    // Under a hold nothing is compared; once the last hold is released the poll compares.
    void holdsKeepTheComparisonBack()
    {
        Pair p;
        auto first = p.comparison.hold();
        auto second = p.comparison.hold();
        QVERIFY(p.comparison.isHeld());
        p.setText(0, QStringLiteral("a\nb"));
        p.setText(1, QStringLiteral("a\nc"));
        first.reset();
        p.comparison.poll();
        QCoreApplication::processEvents();
        QVERIFY(p.comparison.isHeld());
        QVERIFY(p.comparison.isResultOutOfDate());
        QVERIFY(p.differences().empty());

        p.take();
        second.reset();
        QVERIFY(!p.comparison.isHeld());
        QCOMPARE(p.take(), QStringList{QStringLiteral("state")});
        QCoreApplication::processEvents();
        QVERIFY(!p.comparison.isComparing()); // a small pair waits for the poll
        p.comparison.poll();
        QCOMPARE(p.differences(), oneChange);
        QVERIFY(!p.comparison.isResultOutOfDate());
    }

    // A hold outliving the comparison is harmless.
    void aHoldMayOutliveTheComparison()
    {
        std::shared_ptr<void> hold;
        {
            Pair p;
            hold = p.comparison.hold();
        }
        hold.reset();
    }

    // An edit turns the poll off for the quiet period; the running poll compares after it.
    void editsWaitOutTheQuietPeriod()
    {
        Pair p;
        QSignalSpy results(&p.comparison, &PairComparison::resultApplied);
        QElapsedTimer sinceEdit;
        sinceEdit.start();
        p.panes[1]->setText(QStringLiteral("a\nc"));
        p.panes[0]->setText(QStringLiteral("a\nb"));
        QCOMPARE(p.comparison.pollTimer()->mode(), ModeTimer::Off);
        QCOMPARE(p.comparison.quietPeriodTimer()->mode(), ModeTimer::Single);
        QVERIFY(results.wait(3000));
        QVERIFY(sinceEdit.elapsed() >= 500);
        QCOMPARE(p.comparison.pollTimer()->mode(), ModeTimer::Multiple);
        QCOMPARE(results.count(), 1);
        QCOMPARE(p.differences(), oneChange);
    }

    // Other line rules are told of once and compare the texts again under them; the same rules
    // again change nothing.
    void otherRulesCompareAgain()
    {
        Pair p;
        std::vector<KestDiff::LineRules> rulesTold;
        QObject::connect(&p.comparison, &PairComparison::lineRulesChanged,
                         [&](const KestDiff::LineRules &rules) { rulesTold.push_back(rules); });
        p.setText(0, QStringLiteral("a\nB"));
        p.setText(1, QStringLiteral("a\nb"));
        p.comparison.poll();
        QCOMPARE(p.differences(), oneChange);
        p.take();

        KestDiff::LineRules rules;
        rules.ignoreCase = true;
        p.comparison.setLineRules(rules);
        QCOMPARE(rulesTold.size(), size_t(1));
        QVERIFY(rulesTold[0] == rules);
        QCOMPARE(p.take(), (QStringList{QStringLiteral("state"), QStringLiteral("state"),
                                        QStringLiteral("result")}));
        QVERIFY(p.differences().empty());

        p.comparison.setLineRules(rules);
        QCOMPARE(rulesTold.size(), size_t(1));
        QVERIFY(p.take().isEmpty());
    }

    // A result that reaches the comparison after its texts changed is dropped, and so is one that
    // was stopped; the comparison of the texts as they stand shows.
    void staleResultsAreNeverApplied()
    {
        Pair p(true);
        p.setText(0, QStringLiteral("a\nb"));
        p.setText(1, QStringLiteral("a\nc"));
        p.comparison.poll();
        QVERIFY(p.comparison.isComparing());
        // The worker is done within this; its result waits in the event queue.
        QThread::msleep(300);
        p.setText(1, QStringLiteral("a\nb"));
        QVERIFY(!p.comparison.isComparing());
        p.take();
        QTest::qWait(100);
        QVERIFY(p.take().isEmpty());
        QVERIFY(p.differences().empty());
        QVERIFY(p.comparison.isResultOutOfDate());

        // Stopped: out of date, and no longer on its way to a result.
        p.setText(1, QStringLiteral("a\nd"));
        p.comparison.poll();
        p.comparison.stopComparison();
        QVERIFY(p.comparison.isResultOutOfDate());
        QVERIFY(!p.comparison.isPending());
        QTest::qWait(100);
        QVERIFY(p.differences().empty());

        p.setText(1, QStringLiteral("a\nc"));
        p.comparison.poll();
        QVERIFY(p.waitForRun());
        QCOMPARE(p.differences(), oneChange);
    }

    // A big pair starts on its worker as soon as the last hold is released; its result waits for
    // the poll, which applies it without comparing again. An edit before the poll drops it.
    void theEarlyRun_data()
    {
        QTest::addColumn<bool>("editFirst");
        QTest::newRow("taken by the poll") << false;
        QTest::newRow("dropped by an edit") << true;
    }
    void theEarlyRun()
    {
        QFETCH(bool, editFirst);
        Pair p(true);
        {
            const auto hold = p.comparison.hold();
            p.setText(0, QStringLiteral("a\nb"));
            p.setText(1, QStringLiteral("a\nc"));
        }
        QVERIFY(!p.comparison.isComparing());
        QCoreApplication::processEvents();
        QVERIFY(p.comparison.isComparing());
        QVERIFY(p.waitForRun());
        QVERIFY(p.comparison.isResultOutOfDate());
        QVERIFY(p.comparison.isPending());
        if (editFirst)
            p.setText(1, QStringLiteral("a\nb"));
        p.take();
        p.comparison.poll();
        if (editFirst) {
            QVERIFY(p.comparison.isComparing());
            QVERIFY(p.waitForRun());
            QVERIFY(p.differences().empty());
        } else {
            QCOMPARE(p.take(), (QStringList{QStringLiteral("state"), QStringLiteral("result")}));
            QVERIFY(!p.comparison.isComparing());
            QCOMPARE(p.differences(), oneChange);
        }
        QVERIFY(!p.comparison.isResultOutOfDate());
    }
};

QTEST_MAIN(tst_pair_comparison)
#include "tst_pair_comparison.moc"
