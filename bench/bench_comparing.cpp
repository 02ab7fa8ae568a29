// Times the comparison window's comparison on a worker thread, on a pair of files loaded the way a
// launch with two files loads them: the loads, launch to the first picture of each text and to the
// finished strip, the comparison itself, the longest pause of the event loop from the launch to the
// finished strip and during the comparison (a timer posting every 10 ms records the gaps), whether
// the progress bar showed, a key typed into text A to the new strip (with the longest gap), the
// memory after each load and the peak before and after the comparison, Escape during a comparison,
// closing the window during one (the worker must stop before the window goes), and the floor
// (Floor.h) in a process of its own.
//
// Usage: bench_comparing A B      (run offscreen; every figure is wall time in milliseconds on the
//                                  user-interface thread unless noted)
//        bench_comparing --quit A B MS       loads the pair, compares it once, then requests a quit
//                                  MS into a second comparison; prints when it was due and when
//                                  the event loop ended, and ends as tandor's main does, so that
//                                  the process's end can be timed from it (bench/README.md);
//                                  --quit-freeing frees the window first, as the program did
//        bench_comparing --loads A B   only the pair's loads, as a launch makes them (B read while
//                                  A loads), with their peak memory; no comparison

#include "Floor.h"
#include "Measures.h"
#include "app/App.h"
#include "compare_window/DiffWin.h"
#include "compare_window/PairComparison.h"
#include "compare_window/PaneSources.h"
#include "compare_window/TextPane.h"
#include "widgets/BevelMenuButton.h"
#include "widgets/ModeTimer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>

using namespace Tandor;

namespace {

// Notes when each pane first draws some of the text it is given after the launch (not the
// demonstration text it shows before).
class FirstText : public QObject
{
public:
    explicit FirstText(DiffWin &win, const QElapsedTimer &launch)
        : m_launch(launch)
    {
        for (int i = 0; i < 2; ++i) {
            m_panes[i] = win.pane(i);
            m_panes[i]->viewport()->installEventFilter(this);
            QObject::connect(m_panes[i], &TextView::textReplaced, this,
                             [this, i] { m_given[i] = true; });
        }
    }
    // Milliseconds from the launch to the first picture of pane `index` with text; -1 if none.
    double at(int index) const { return m_at[index]; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        for (int i = 0; i < 2; ++i) {
            if (event->type() == QEvent::Paint && watched == m_panes[i]->viewport() &&
                m_at[i] < 0 && m_given[i] && m_panes[i]->textLength() > 0)
                m_at[i] = ms(m_launch);
        }
        return false;
    }

private:
    const QElapsedTimer &m_launch;
    std::array<TextPane *, 2> m_panes{};
    std::array<double, 2> m_at{-1, -1};
    std::array<bool, 2> m_given{false, false};
};

// The "never frozen" probe: every 1.5 s the window's width changes, and the time until pane A
// draws again is taken; a window that answers draws within a few milliseconds.
class ResizeProbe : public QObject
{
public:
    ResizeProbe(DiffWin &win, TextPane *pane)
        : m_win(win)
    {
        pane->viewport()->installEventFilter(this);
        m_timer.setInterval(1500);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            m_wide = !m_wide;
            m_asked.start();
            m_win.resize(m_win.width() + (m_wide ? 40 : -40), m_win.height());
        });
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    int probes() const { return m_probes; }
    int late() const { return m_late; }
    double worst() const { return m_worst; }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && m_asked.isValid()) {
            const double answered = ms(m_asked);
            m_asked.invalidate();
            ++m_probes;
            m_late += answered > 400 ? 1 : 0;
            m_worst = std::max(m_worst, answered);
        }
        return false;
    }

private:
    DiffWin &m_win;
    QTimer m_timer;
    QElapsedTimer m_asked;
    bool m_wide = false;
    int m_probes = 0;
    int m_late = 0;
    double m_worst = 0;
};

// Chooses pane 1's encoding row again: the same text decoded anew, a change that starts a new
// comparison after the quiet period.
void redecode(DiffWin &win)
{
    auto *button = win.findChild<BevelMenuButton *>(QStringLiteral("encodingButton1"));
    button->setMenuValue(0);
    Q_EMIT button->action();
}

// The pair loaded into a fresh window the way a launch loads it, and its first comparison
// finished.
DiffWin *loadedPair(const QString &a, const QString &b)
{
    auto *win = new DiffWin(*App::instance());
    win->setAttribute(Qt::WA_DeleteOnClose, false);
    win->show();
    QCoreApplication::processEvents();
    const auto *before = win->differences().data();
    win->sources().loadFile(a, 0);
    win->sources().loadFile(b, 1);
    spinUntil(
        [&] { return !win->comparison().isComparing() && win->differences().data() != before; });
    return win;
}

void quitDuringComparison(const QString &a, const QString &b, double after, bool freeing)
{
    DiffWin *win = loadedPair(a, b);
    redecode(*win);
    spinUntil([&] { return win->comparison().isComparing(); });
    QTimer::singleShot(int(after), Qt::PreciseTimer, win, [] { App::instance()->requestQuit(); });
    const qint64 due = QDateTime::currentMSecsSinceEpoch() + qint64(after);
    std::printf("quit due at %lld\n", static_cast<long long>(due));
    std::fflush(stdout);
    QCoreApplication::exec();
    std::printf("event loop ended %lld ms after\n",
                static_cast<long long>(QDateTime::currentMSecsSinceEpoch() - due));
    // As tandor's main ends, without freeing the window (--quit-freeing frees it first, as
    // before).
    if (freeing) {
        delete win;
        std::printf("window gone %lld ms after\n",
                    static_cast<long long>(QDateTime::currentMSecsSinceEpoch() - due));
    }
    std::fflush(stdout);
    std::_Exit(0);
}

} // namespace

// The two loads of a launch alone: A into pane 0 with B read meanwhile, then B taken into pane 1.
// The comparison is held back throughout, so that none runs while the loads are timed.
void printLoads(const QString &a, const QString &b)
{
    tableHead();
    auto *win = new DiffWin(*App::instance());
    win->setAttribute(Qt::WA_DeleteOnClose, false);
    win->show();
    QCoreApplication::processEvents();
    const std::shared_ptr<void> hold = win->sources().holdComparison();
    QElapsedTimer launch;
    launch.start();
    resetPeakMemory();
    win->sources().readAhead(b, 1, a);
    win->sources().loadFile(a, 0);
    const double loadedA = ms(launch);
    win->sources().loadFile(b, 1);
    const double loaded = ms(launch);
    row("load of A (read, decode, set text; B read meanwhile)", loadedA);
    row("load of B, after A's", loaded - loadedA);
    row("launch to both texts in", loaded);
    row("peak memory during the loads", peakMegabytesSinceReset(), "MB");
    textRow(QStringLiteral("  bytes in the panes"), QStringLiteral("%1 + %2")
                                                        .arg(win->sources().fileBytes(0).size())
                                                        .arg(win->sources().fileBytes(1).size()));
    delete win;
}

int main(int argc, char **argv)
{
    App app(argc, argv);
    // Each row as soon as it is measured, also into a file: a run stopped early keeps its rows.
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == QLatin1String("--floor")) {
        printFloor(args[2], args[3]);
        std::fflush(stdout);
        return 0;
    }
    if (args.size() == 5 &&
        (args[1] == QLatin1String("--quit") || args[1] == QLatin1String("--quit-freeing"))) {
        quitDuringComparison(args[2], args[3], args[4].toDouble(),
                             args[1] == QLatin1String("--quit-freeing"));
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("--loads")) {
        printLoads(args[2], args[3]);
        return 0;
    }
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_comparing A B\n");
        return 2;
    }
    const double bytes = double(QFileInfo(args[1]).size() + QFileInfo(args[2]).size());
    std::printf("\n%s  %s  (%.1f MB together)\n\n", qPrintable(QFileInfo(args[1]).fileName()),
                qPrintable(QFileInfo(args[2]).fileName()), bytes / 1048576.0);
    tableHead();

    auto *win = new DiffWin(*App::instance());
    win->setAttribute(Qt::WA_DeleteOnClose, false);
    win->show();
    QCoreApplication::processEvents();
    auto *progress = win->findChild<QProgressBar *>(QStringLiteral("comparisonProgress"));

    // The launch, as a launch with two files makes it (LaunchQueue): the first file's load into
    // pane 0, the second file read meanwhile, then taken into pane 1; then the poll compares once
    // the panes are quiet.
    QElapsedTimer launch;
    launch.start();
    const FirstText firstText(*win, launch);
    const auto *before = win->differences().data();
    bool progressShown = false;
    QElapsedTimer comparing;
    double comparingCpu = 0;
    double comparingProcessCpu = 0;
    bool loadsDone = false;
    bool finished = false;
    GapWatch launchGaps([&] { return !finished; });
    // The comparison of the loaded texts, not one the poll started between the two loads.
    GapWatch comparisonGaps([&] {
        if (!loadsDone)
            return false;
        if (win->comparison().isComparing() && !comparing.isValid()) {
            comparing.start();
            comparingCpu = threadCpuMs();
            comparingProcessCpu = processCpuMs();
        }
        progressShown = progressShown || progress->isVisible();
        return win->comparison().isComparing();
    });
    // The memory in use before, and the peak of each step: the load of A, the load of B, and the
    // comparison.
    const double residentBefore = residentMegabytes();
    ResizeProbe probe(*win, win->pane(0));
    resetPeakMemory();
    win->sources().readAhead(args[2], 1, args[1]);
    win->sources().loadFile(args[1], 0);
    const double loadedA = ms(launch);
    const double residentA = residentMegabytes();
    const double peakA = peakMegabytesSinceReset();
    resetPeakMemory();
    win->sources().loadFile(args[2], 1);
    const double loaded = ms(launch);
    const double residentB = residentMegabytes();
    const double peakB = peakMegabytesSinceReset();
    resetPeakMemory();
    loadsDone = true;
    // A comparison that the poll ran while B was still loading does not count as the result.
    before = win->differences().data();
    spinUntil(
        [&] { return !win->comparison().isComparing() && win->differences().data() != before; });
    const double strip = ms(launch);
    const double peakComparison = peakMegabytesSinceReset();
    const double peak = std::max({peakA, peakB, peakComparison});
    finished = true;
    launchGaps.finish();
    probe.stop();
    const double comparison = comparing.isValid() ? ms(comparing) : 0;
    comparingCpu = threadCpuMs() - comparingCpu;
    comparingProcessCpu = processCpuMs() - comparingProcessCpu;

    row("load of A (read, decode, set text; B read meanwhile)", loadedA);
    row("load of B, after A's", loaded - loadedA);
    row("launch to the first picture of text A", firstText.at(0));
    row("launch to the first picture of text B", firstText.at(1));
    row("launch to finished strip", strip);
    row("  longest event-loop gap from launch to finished strip", launchGaps.longest());
    row("  the same in the user-interface thread's CPU time", launchGaps.longestCpu());
    row("resize probes every 1.5 s, launch to strip: worst answer", probe.worst());
    textRow("  probes answered / late (over 400 ms)",
            QStringLiteral("%1 / %2").arg(probe.probes()).arg(probe.late()));
    row("comparison in the background (start to strip)", comparison);
    row("  CPU time of the whole process meanwhile", comparingProcessCpu);
    row("  of which the user-interface thread's", comparingCpu);
    row("  longest event-loop gap during the comparison", comparisonGaps.longest());
    row("  the same in the user-interface thread's CPU time", comparisonGaps.longestCpu());
    textRow("  progress bar shown", progressShown ? "yes" : "no");
    textRow("  differences", QByteArray::number(qulonglong(win->differences().size())).constData());
    row("memory in use before the loads", residentBefore, "MB");
    row("peak memory during the load of A (and B's reading)", peakA, "MB");
    row("memory in use after the load of A", residentA, "MB");
    row("peak memory during the load of B", peakB, "MB");
    row("memory in use after the load of B", residentB, "MB");
    row("peak memory during the comparison", peakComparison, "MB");
    row("memory in use after the comparison", residentMegabytes(), "MB");
    row("peak memory from launch to finished strip", peak, "MB");
    row("  as a multiple of the two files' size", peak * 1048576.0 / bytes, "x");

    // A character typed at the start of text A: the comparison that follows reads A's text back
    // out of its document. The longest gap from the key to the new strip, and that time.
    win->comparison().pollTimer()->setMode(ModeTimer::Multiple);
    {
        QElapsedTimer typed;
        typed.start();
        const auto *old = win->differences().data();
        bool done = false;
        GapWatch typingGaps([&] { return !done; });
        QKeyEvent key(QEvent::KeyPress, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        QCoreApplication::sendEvent(win->pane(0), &key);
        spinUntil(
            [&] { return !win->comparison().isComparing() && win->differences().data() != old; });
        done = true;
        typingGaps.finish();
        row("a key typed into A: to the new strip", ms(typed));
        row("  longest event-loop gap meanwhile", typingGaps.longest());
    }

    // Escape one second into another comparison: the key's handling, and the window's state.
    redecode(*win);
    spinUntil([&] { return win->comparison().isComparing(); });
    QElapsedTimer t;
    t.start();
    spinUntil([&] { return ms(t) > 1000; });
    t.restart();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(win->pane(0), &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(win->pane(0), &release);
    const double escape = ms(t);
    row("Escape 1 s into a comparison: key handled", escape);
    textRow("  comparison stopped, old result marked out of date",
            !win->comparison().isComparing() && win->comparison().isResultOutOfDate() ? "yes"
                                                                                      : "no");

    // Closing the window (as quitting does) one second into a comparison: close() stops the
    // worker and waits for it to end.
    redecode(*win);
    spinUntil([&] { return win->comparison().isComparing(); });
    t.restart();
    spinUntil([&] { return ms(t) > 1000; });
    t.restart();
    win->close();
    row("close 1 s into a comparison (worker stopped and ended)", ms(t));
    delete win;
    printFloorInOwnProcess(args[1], args[2]);
    return 0;
}
