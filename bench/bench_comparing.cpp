// Times the comparison window's comparison on a worker thread, on a pair of files loaded the way a
// launch with two files loads them: launch to the finished strip, the comparison itself, the
// longest pause of the event loop while it runs (a timer posting every 10 ms records the gaps),
// whether the progress bar showed, the peak memory before and after the comparison, Escape during
// a comparison, and closing the window during one (the worker must stop before the window goes).
//
// Usage: bench_comparing A B      (run offscreen; every figure is wall time in milliseconds on the
//                                  user-interface thread unless noted)

#include "Measures.h"
#include "app/App.h"
#include "compare_window/DiffWin.h"
#include "compare_window/TextPane.h"
#include "widgets/BevelMenuButton.h"
#include "widgets/ModeTimer.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QKeyEvent>
#include <QProgressBar>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>

using namespace Tandor;

namespace {

void row(const char *what, double value, const char *unit = "ms")
{
    std::printf("| %-56s | %10.1f %-3s |\n", what, value, unit);
}

template<typename F> void spinUntil(F &&done)
{
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
}

// The longest gap between two turns of the event loop while `counting` holds, in wall time and
// in the user-interface thread's own CPU time: on a loaded machine a wall gap can be the thread
// waiting for a core, which the CPU time tells apart from work done on the thread.
class GapWatch
{
public:
    template<typename F> explicit GapWatch(F counting)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, counting] {
            const double now = ms(m_clock);
            const double cpu = threadCpuMs();
            const bool on = counting();
            if (on && m_last >= 0) {
                m_longest = std::max(m_longest, now - m_last);
                m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
            }
            m_last = on ? now : -1;
            m_lastCpu = cpu;
        });
        m_clock.start();
        m_timer.start();
    }
    double longest() const { return m_longest; }
    double longestCpu() const { return m_longestCpu; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = -1;
    double m_lastCpu = 0;
    double m_longest = 0;
    double m_longestCpu = 0;
};

// Chooses pane 1's encoding row again: the same text decoded anew, a change that starts a new
// comparison after the quiet period.
void redecode(DiffWin &win)
{
    auto *button = win.findChild<BevelMenuButton *>(QStringLiteral("encodingButton1"));
    button->setMenuValue(0);
    win.encodingChosen(1);
}

} // namespace

int main(int argc, char **argv)
{
    App app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_comparing A B\n");
        return 2;
    }
    const double bytes = double(QFileInfo(args[1]).size() + QFileInfo(args[2]).size());
    std::printf("\n%s  %s  (%.1f MB together)\n\n", qPrintable(QFileInfo(args[1]).fileName()),
                qPrintable(QFileInfo(args[2]).fileName()), bytes / 1048576.0);
    std::printf("| %-56s | %14s |\n|%s|%s|\n", "step", "figure", std::string(58, '-').c_str(),
                std::string(16, '-').c_str());

    auto *win = new DiffWin(*App::instance());
    win->setAttribute(Qt::WA_DeleteOnClose, false);
    win->show();
    QCoreApplication::processEvents();
    auto *progress = win->findChild<QProgressBar *>(QStringLiteral("comparisonProgress"));

    QElapsedTimer launch;
    launch.start();
    App::instance()->openDocument(args[1]);
    App::instance()->openDocument(args[2]);
    const double loaded = ms(launch);
    const double peakLoaded = peakMegabytes();

    // The comparison after the loads: from the poll that starts it to the strip drawn.
    const auto *before = win->differences().data();
    bool progressShown = false;
    QElapsedTimer comparing;
    GapWatch gaps([&] {
        if (win->isComparing() && !comparing.isValid())
            comparing.start();
        progressShown = progressShown || progress->isVisible();
        return win->isComparing();
    });
    spinUntil([&] { return !win->isComparing() && win->differences().data() != before; });
    const double finished = ms(launch);
    const double comparison = comparing.isValid() ? ms(comparing) : 0;

    row("loads of A and B (read, decode, set text)", loaded);
    row("launch to finished strip", finished);
    row("  comparison in the background (start to strip)", comparison);
    row("  longest event-loop gap during the comparison", gaps.longest());
    row("  the same in the user-interface thread's CPU time", gaps.longestCpu());
    std::printf("| %-56s | %10s     |\n", "  progress bar shown", progressShown ? "yes" : "no");
    std::printf("| %-56s | %10zu     |\n", "  differences", win->differences().size());
    row("peak memory after the loads", peakLoaded, "MB");
    row("peak memory after the comparison", peakMegabytes(), "MB");
    row("  as a multiple of the two files' size", peakMegabytes() * 1048576.0 / bytes, "x");

    // Escape one second into another comparison: the key's handling, and the window's state.
    win->pollTimer()->setMode(ModeTimer::Multiple);
    redecode(*win);
    spinUntil([&] { return win->isComparing(); });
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
    std::printf("| %-56s | %10s     |\n", "  comparison stopped, old result marked out of date",
                !win->isComparing() && win->isResultOutOfDate() ? "yes" : "no");

    // Closing the window (as quitting does) one second into a comparison: close() stops the
    // worker and waits for it to end.
    redecode(*win);
    spinUntil([&] { return win->isComparing(); });
    t.restart();
    spinUntil([&] { return ms(t) > 1000; });
    t.restart();
    win->close();
    row("close 1 s into a comparison (worker stopped and ended)", ms(t));
    delete win;
    std::fflush(stdout);
    return 0;
}
