// Times finding the way through a compared pair in the comparison window, loaded as a launch with
// two files loads it: the overview map's picture made from the differences and its repaint as the
// view moves, a scroll step with "Scroll panes together" on, and Next with the counter.
//
// Usage: bench_navigating A B     (run offscreen; every figure is wall time in milliseconds on
//                                  the user-interface thread)

#include "Measures.h"
#include "app/App.h"
#include "compare_window/ConnectorStrip.h"
#include "compare_window/DiffWin.h"
#include "compare_window/DifferenceNavigator.h"
#include "compare_window/OverviewMap.h"
#include "compare_window/PairComparison.h"
#include "compare_window/PaneSources.h"
#include "compare_window/TextPane.h"
#include "compare_window/Wayfinding.h"

#include <QFileInfo>
#include <QLabel>

#include <algorithm>
#include <cstdio>

using namespace Tandor;

namespace {

void rows(const char *what, const Spread &s)
{
    row(QStringLiteral("%1, mean").arg(QLatin1String(what)), s.mean);
    row(QStringLiteral("%1, worst").arg(QLatin1String(what)), s.max);
}

void measure(DiffWin &win)
{
    TextPane *left = win.pane(0);
    TextPane *right = win.pane(1);
    auto *strip = win.findChild<ConnectorStrip *>(QStringLiteral("connectorStrip"));
    auto *map = win.findChild<OverviewMap *>(QStringLiteral("overviewMap0"));
    auto *counter = win.findChild<QLabel *>(QStringLiteral("differenceCounter"));
    const int lines = left->lineCount();
    textRow("lines A / B", QStringLiteral("%1 / %2").arg(lines).arg(right->lineCount()));
    textRow("differences", QString::number(win.differences().size()));

    // The picture made anew from the whole list of differences, as after a comparison, and the
    // repaint that shows it.
    const auto differences =
        std::make_shared<const std::vector<KestDiff::Difference>>(win.differences());
    const Spread picture = timeEach(50, [&](int) {
        map->setDifferences(nullptr, false);
        map->setDifferences(differences, false);
        map->picture();
    });
    rows("map picture made from the differences", picture);
    // The repaint as the view moves over the texts: the picture kept, the outline moved.
    Spread repaint{};
    const int positions = 200;
    for (int i = 0; i < positions; ++i) {
        left->setTopLine(int(qint64(lines) * i / positions));
        // The panes' own drawing first: a repaint draws everything due in the window.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        const Spread one = timeEach(1, [&](int) { map->repaint(); });
        repaint.mean += one.mean / positions;
        repaint.max = std::max(repaint.max, one.max);
    }
    rows("map repaint at 200 positions", repaint);

    // Scroll steps of three lines in the left pane with the right one following, both panes,
    // the strip and both maps drawn; first, for comparison, both panes moved by the window (as
    // the wheel over the strip moves them) with scrolling together off.
    auto drawAll = [&] {
        left->viewport()->repaint();
        right->viewport()->repaint();
        win.comparison().poll();
        strip->repaint();
        for (int i = 0; i < 2; ++i)
            win.findChild<OverviewMap *>(QStringLiteral("overviewMap%1").arg(i))->repaint();
    };
    left->setTopLine(lines / 3);
    right->setTopLine(lines / 3);
    drawAll();
    const Spread apart = timeEach(60, [&](int) {
        win.navigator().scrollBoth(3);
        drawAll();
    });
    rows("scroll step of both panes, all drawn (together off)", apart);
    win.wayfinding().setScrollTogether(true);
    left->setTopLine(lines / 3);
    drawAll();
    const Spread follow = timeEach(200, [&](int) { left->setTopLine(left->topLine() + 3); });
    rows("scroll step together, the panes' tops only", follow);
    const Spread together = timeEach(60, [&](int) {
        left->setTopLine(left->topLine() + 3);
        drawAll();
    });
    rows("scroll step together, all drawn", together);
    win.wayfinding().setScrollTogether(false);

    // Next from the top through the first 100 differences, the counter following.
    win.navigator().toTop();
    const Spread next = timeEach(100, [&](int) { win.navigator().next(); });
    rows("Next with the counter", next);
    textRow("  counter after", counter->text());
    const Spread nextDrawn = timeEach(100, [&](int) {
        win.navigator().next();
        drawAll();
        counter->repaint();
    });
    rows("Next with the counter, all drawn", nextDrawn);
    textRow("  counter after", counter->text());
}

} // namespace

int main(int argc, char **argv)
{
    App app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3) {
        std::fprintf(stderr, "usage: bench_navigating A B\n");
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
    QElapsedTimer t;
    t.start();
    win->sources().loadFile(args[1], 0);
    win->sources().loadFile(args[2], 1);
    spinUntil(
        [&] { return !win->comparison().isResultOutOfDate() && !win->comparison().isComparing(); });
    row("launch to compared", ms(t));
    measure(*win);
    delete win;
    std::fflush(stdout);
    return 0;
}
