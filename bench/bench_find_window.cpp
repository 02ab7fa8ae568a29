// Times the find bar on a big pair, in the comparison window, the way a user drives it: a text
// that occurs once near the end of text A is put into pane A's bar with the caret at the start
// (found on the worker thread after the first megaunit is searched at once), then Next from that
// match, which searches the rest of the text and wraps round to it. Each figure is the wall time
// from the text entering the bar to the match being shown, with the longest gap of the event loop
// meanwhile (Measures.h GapWatch) in wall and in CPU time, the median time and the longest gaps of
// five runs. The poll is off, so no comparison
// runs alongside.
//
// Usage: bench_find_window A B   (run offscreen; bench/compare-tools --make-only DIR --sizes 60
//                                 makes the 60 MB pair)

#include "Measures.h"
#include "app/App.h"
#include "compare_window/DiffWin.h"
#include "compare_window/FindBar.h"
#include "compare_window/PairComparison.h"
#include "compare_window/PaneSources.h"
#include "compare_window/TextPane.h"
#include "compare_window/Wayfinding.h"
#include "text_view/TextSearch.h"
#include "widgets/ModeTimer.h"

#include <QToolButton>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace Tandor;

namespace {

// A line near the end of the text, of at least 16 units, that occurs nowhere else.
QString uniqueLineNearTheEnd(const TextStore &store, qsizetype &at)
{
    for (qsizetype line = store.lineCount() - 1;
         line >= std::max<qsizetype>(0, store.lineCount() - 5000); --line) {
        const QString text = store.line(line).trimmed();
        if (text.size() < 16)
            continue;
        const TextSearch search(text, {true, false});
        const qsizetype first = search.firstIn(store, 0, store.length());
        if (first == search.lastIn(store, 0, store.length())) {
            at = first;
            return text;
        }
    }
    return {};
}

struct Figure
{
    double ms;
    double gap;
    double gapCpu;
};

Figure median(std::vector<Figure> runs)
{
    std::sort(runs.begin(), runs.end(),
              [](const Figure &a, const Figure &b) { return a.ms < b.ms; });
    double gap = 0;
    double gapCpu = 0;
    for (const Figure &f : runs) {
        gap = std::max(gap, f.gap);
        gapCpu = std::max(gapCpu, f.gapCpu);
    }
    return {runs[runs.size() / 2].ms, gap, gapCpu};
}

// Runs `step` five times, each until the bar shows the match at `expected`.
template<typename F> Figure timeFind(FindBar *bar, qsizetype expected, F &&step)
{
    std::vector<Figure> runs;
    for (int i = 0; i < 5; ++i) {
        QElapsedTimer clock;
        GapWatch gaps;
        clock.start();
        step();
        spinUntil([bar] { return !bar->isSearching(); });
        const double took = ms(clock);
        gaps.finish();
        if (bar->currentMatch() != expected) {
            std::fprintf(stderr, "found %lld, not %lld\n", qlonglong(bar->currentMatch()),
                         qlonglong(expected));
            std::exit(1);
        }
        runs.push_back({took, gaps.longest(), gaps.longestCpu()});
    }
    return median(runs);
}

} // namespace

int main(int argc, char **argv)
{
    App app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_find_window A B\n");
        return 2;
    }
    DiffWin win(*App::instance());
    win.setAttribute(Qt::WA_DeleteOnClose, false);
    win.comparison().pollTimer()->setMode(ModeTimer::Off);
    win.show();
    win.sources().loadFile(QString::fromLocal8Bit(argv[1]), 0);
    win.sources().loadFile(QString::fromLocal8Bit(argv[2]), 1);
    win.comparison().pollTimer()->setMode(ModeTimer::Off);
    win.comparison().stopComparison();

    TextPane *pane = win.pane(0);
    qsizetype at = -1;
    const QString pattern = uniqueLineNearTheEnd(pane->store(), at);
    if (pattern.isEmpty()) {
        std::fprintf(stderr, "no line near the end of A occurs only once\n");
        return 1;
    }
    FindBar *bar = win.wayfinding().findBar(0);
    pane->setFocus();
    win.wayfinding().openFind();

    std::printf("text A: %.1f M units; the pattern (%lld units) at %.1f%% of it\n",
                double(pane->store().length()) / 1e6, qlonglong(pattern.size()),
                100.0 * double(at) / double(pane->store().length()));
    tableHead();
    QToolButton *matchCase = bar->findChild<QToolButton *>(QStringLiteral("findMatchCase"));
    QToolButton *wholeWord = bar->findChild<QToolButton *>(QStringLiteral("findWholeWord"));
    const struct
    {
        const char *name;
        bool matchCase;
        bool wholeWord;
    } options[] = {{"match case", true, false},
                   {"any case", false, false},
                   {"any case, whole word", false, true}};
    for (const auto &o : options) {
        matchCase->setChecked(o.matchCase);
        wholeWord->setChecked(o.wholeWord);
        const Figure typed = timeFind(bar, at, [&] {
            bar->setPattern(QString());
            pane->setCaret(0);
            bar->setPattern(pattern);
        });
        row(QStringLiteral("find from the start, %1").arg(QLatin1String(o.name)), typed.ms);
        row(QStringLiteral("  longest gap of the event loop (of five)"), typed.gap);
        row(QStringLiteral("  the same in the thread's CPU time"), typed.gapCpu);
        const Figure wrapped = timeFind(bar, at, [&] { bar->findNext(); });
        row(QStringLiteral("Next, round the end to it, %1").arg(QLatin1String(o.name)), wrapped.ms);
        row(QStringLiteral("  longest gap of the event loop (of five)"), wrapped.gap);
        row(QStringLiteral("  the same in the thread's CPU time"), wrapped.gapCpu);
    }
    return 0;
}
