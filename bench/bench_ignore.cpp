// The ignore rules on a big pair in the real window, offscreen: the pair is loaded as a launch
// loads it, then the rules are switched back and forth; each switch compares again on the worker
// thread. For each rule set: the wall time from the switch to the new result, and the longest
// gap of the event loop meanwhile (the switch itself included), median of the runs.
//
//     bench_ignore A B [RUNS [RULES...]]     RULES: none -w -b -i -B -wiB (all by default)

#include "Measures.h"
#include "app/App.h"
#include "compare_window/DiffWin.h"
#include "compare_window/PairComparison.h"
#include "compare_window/PaneSources.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Tandor;

namespace {

// The process's CPU time (user and system, all threads) in milliseconds: on a busy machine it
// says more of the work than the wall time.
double cpuMs()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

struct Switch
{
    double wallMs = 0;
    double cpuMs = 0;
    double longestGapMs = 0;
    size_t differences = 0;
};

// Sets the rules and runs the event loop until their result is in.
Switch switchTo(DiffWin &win, const KestDiff::LineRules &rules)
{
    Switch s;
    QElapsedTimer wall;
    wall.start();
    const double cpuBefore = cpuMs();
    QElapsedTimer gap;
    gap.start();
    win.comparison().setLineRules(rules);
    s.longestGapMs = ms(gap);
    while (win.comparison().isComparing() || win.comparison().isResultOutOfDate() ||
           win.isComparisonHeld()) {
        gap.restart();
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        s.longestGapMs = std::max(s.longestGapMs, ms(gap));
    }
    s.wallMs = ms(wall);
    s.cpuMs = cpuMs() - cpuBefore;
    s.differences = win.differences().size();
    return s;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char **argv)
{
    App app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_ignore A B [RUNS [RULES...]]\n");
        return 2;
    }
    const int runs = args.size() > 3 ? std::max(1, args[3].toInt()) : 3;
    auto *win = new DiffWin(*App::instance());
    win->setAttribute(Qt::WA_DeleteOnClose, false);
    win->show();
    QCoreApplication::processEvents();
    {
        const std::shared_ptr<void> hold = win->holdComparison();
        win->sources().loadFile(args[1], 0);
        win->sources().loadFile(args[2], 1);
    }
    switchTo(*win, {});
    std::printf("%s  %s  (%.1f MB together), %d runs\n", qPrintable(QFileInfo(args[1]).fileName()),
                qPrintable(QFileInfo(args[2]).fileName()),
                double(QFileInfo(args[1]).size() + QFileInfo(args[2]).size()) / 1048576.0, runs);

    struct Rules
    {
        const char *name;
        KestDiff::LineRules rules;
    };
    const Rules sets[] = {
        {"none", {}},
        {"-w", {false, false, true, false}},
        {"-b", {false, true, false, false}},
        {"-i", {true, false, false, false}},
        {"-B", {false, false, false, true}},
        {"-wiB", {true, false, true, true}},
    };
    std::printf("%-6s %12s %12s %14s %12s\n", "rules", "compare ms", "CPU ms", "longest gap ms",
                "differences");
    const QStringList chosen = args.mid(4);
    for (const Rules &set : sets) {
        if (!chosen.isEmpty() && !chosen.contains(QLatin1String(set.name)))
            continue;
        std::vector<double> wall;
        std::vector<double> cpu;
        std::vector<double> gaps;
        size_t differences = 0;
        for (int r = 0; r < runs; ++r) {
            // Another rule set first, so that each run compares anew.
            switchTo(*win, set.rules.any() ? KestDiff::LineRules{} : KestDiff::LineRules{true});
            const Switch s = switchTo(*win, set.rules);
            wall.push_back(s.wallMs);
            cpu.push_back(s.cpuMs);
            gaps.push_back(s.longestGapMs);
            differences = s.differences;
        }
        std::printf("%-6s %12.0f %12.0f %14.1f %12zu\n", set.name, median(wall), median(cpu),
                    median(gaps), differences);
        std::fflush(stdout);
    }
    delete win;
    return 0;
}
