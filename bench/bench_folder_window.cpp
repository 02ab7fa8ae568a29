// Times the folder window on a pair of folders, the way a launch with two folders drives it: the
// first rows on screen, every state known, the longest pause of the event loop during the scan,
// memory above the empty window; then, with the scan done, scrolling the whole tree page by page,
// opening every folder one at a time (then scrolling again), switching a filter off and on, and
// opening folders present on one side only (each listed as it opens).
//
// Usage: bench_folder_window A B [--no-open] [--switches N]   (run offscreen;
//        bench/folder-window-table runs it)
//        --no-open leaves out opening every folder (for the pair of a million entries);
//        --switches N switches the filter N times each way (5 unless told), giving the longest.
// No names are excluded, so that the window compares what diff -rq compares.
//
// Every figure is wall time on the user-interface thread, in milliseconds unless noted.

#include "Measures.h"
#include "app/App.h"
#include "folder_window/FolderModel.h"
#include "folder_window/FolderTreeView.h"
#include "folder_window/FolderWin.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QScrollBar>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <deque>

using namespace Tandor;

namespace {

// Repaints the view at once, so that a step's time holds its picture.
void paintNow(FolderTreeView *view)
{
    view->viewport()->repaint();
}

// Pages through the whole tree; the longest step (scroll and picture) and the pages.
Spread scrollWhole(FolderTreeView *view, int &pages)
{
    QScrollBar *bar = view->verticalScrollBar();
    bar->setValue(0);
    QCoreApplication::processEvents();
    pages = 0;
    Spread s;
    QElapsedTimer t;
    for (int value = 0;; value += std::max(1, bar->pageStep())) {
        t.start();
        bar->setValue(std::min(value, bar->maximum()));
        paintNow(view);
        QCoreApplication::processEvents();
        const double took = ms(t);
        s.max = std::max(s.max, took);
        s.mean += took;
        ++pages;
        if (value >= bar->maximum())
            break;
    }
    s.mean /= pages;
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    App app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_folder_window A B [--no-open]\n");
        return 2;
    }
    const bool openAll = !args.contains(QStringLiteral("--no-open"));
    const qsizetype switchesAt = args.indexOf(QStringLiteral("--switches"));
    const int switches = switchesAt > 0 && switchesAt + 1 < args.size()
                             ? std::max(1, args[switchesAt + 1].toInt())
                             : 5;
    auto *win = new FolderWin(app);
    // Every entry, as diff -rq compares them.
    win->setExcludes(QString());
    win->resize(1200, 800);
    win->show();
    if (!QTest::qWaitForWindowExposed(win))
        return 1;
    QCoreApplication::processEvents();
    const double emptyMb = residentMegabytes();
    FolderTreeView *view = win->view();
    FolderModel *model = win->model();

    tableHead();
    // The first rows on screen: the first picture of the tree with rows in it.
    QElapsedTimer launch;
    double firstRows = -1;
    struct PaintWatch : QObject
    {
        std::function<void()> painted;
        bool eventFilter(QObject *o, QEvent *e) override
        {
            if (e->type() == QEvent::Paint)
                painted();
            return QObject::eventFilter(o, e);
        }
    } watch;
    watch.painted = [&] {
        if (firstRows < 0 && model->rowCount() > 0)
            firstRows = ms(launch);
    };
    view->viewport()->installEventFilter(&watch);
    bool scanning = true;
    QObject::connect(win, &FolderWin::scanEnded, [&] { scanning = false; });
    const double cpuBefore = processCpuMs();
    launch.start();
    win->compareFolders(args[1], args[2]);
    GapWatch scanGaps([&] { return scanning; });
    spinUntil([&] { return !scanning; });
    const double allKnown = ms(launch);
    const double scanCpu = processCpuMs() - cpuBefore;
    scanGaps.finish();
    spinUntil([&] { return firstRows >= 0 || model->rowCount() == 0; });
    const FolderModel::Counts &counts = model->counts();
    textRow("pair",
            QStringLiteral("%1 entries")
                .arg(counts.differ + counts.onlyA + counts.onlyB + counts.same + counts.pending));
    textRow("summary", win->summary());
    row("first rows on screen, from the launch", firstRows);
    row("every state known, from the launch", allKnown);
    row("  process CPU time of the scan (all threads)", scanCpu);
    row("longest event-loop gap during the scan", scanGaps.longest());
    row("  the same in the user-interface thread's CPU time", scanGaps.longestCpu());
    row("resident memory above the empty window, scan done", residentMegabytes() - emptyMb, "MB");
    row("peak resident memory of the process", peakMegabytes(), "MB");

    int pages = 0;
    const Spread scroll = scrollWhole(view, pages);
    row(QStringLiteral("scrolling the tree as opened (%1 pages): longest step").arg(pages),
        scroll.max);

    if (openAll) {
        // Opening every folder, one at a time, breadth first, as clicks would.
        QElapsedTimer total;
        total.start();
        Spread open;
        int opened = 0;
        std::deque<QPersistentModelIndex> folders;
        folders.push_back(QPersistentModelIndex());
        while (!folders.empty()) {
            const QModelIndex folder = folders.front();
            folders.pop_front();
            if (folder.isValid() && !view->isExpanded(folder)) {
                QElapsedTimer t;
                t.start();
                view->expand(folder);
                paintNow(view);
                QCoreApplication::processEvents();
                open.max = std::max(open.max, ms(t));
                ++opened;
            }
            for (int r = 0; r < model->rowCount(folder); ++r) {
                const QModelIndex child = model->index(r, 0, folder);
                if (model->hasChildren(child) && !model->isOneSidedFolder(model->entryOf(child)))
                    folders.push_back(child);
            }
        }
        row(QStringLiteral("opening every folder (%1), one at a time: longest").arg(opened),
            open.max);
        row("  all of them", ms(total));
        row("resident memory above the empty window, every folder open",
            residentMegabytes() - emptyMb, "MB");
        const Spread again = scrollWhole(view, pages);
        row(QStringLiteral("scrolling the whole tree open (%1 pages): longest step").arg(pages),
            again.max);
    }

    // A filter switched: same entries hidden, then shown again; the longest of `switches` times
    // each way.
    auto *same = win->findChild<QCheckBox *>(QStringLiteral("showSame"));
    for (bool shown : {false, true}) {
        double longest = 0;
        double longestCpu = 0;
        std::vector<double> cpus;
        for (int i = 0; i < switches; ++i) {
            same->setChecked(!shown);
            paintNow(view);
            QCoreApplication::processEvents();
            QElapsedTimer t;
            t.start();
            const double cpu = threadCpuMs();
            same->setChecked(shown);
            paintNow(view);
            QCoreApplication::processEvents();
            longest = std::max(longest, ms(t));
            cpus.push_back(threadCpuMs() - cpu);
            longestCpu = std::max(longestCpu, cpus.back());
        }
        std::sort(cpus.begin(), cpus.end());
        row(shown ? "showing same entries again" : "hiding same entries", longest);
        row("  the same in the user-interface thread's CPU time", longestCpu);
        row("  its median", cpus[cpus.size() / 2]);
    }
    same->setChecked(true);
    QCoreApplication::processEvents();
    if (openAll) {
        // Opening folders on one side only, one at a time as clicks would, each listed when it
        // opens: the longest gap of the event loop meanwhile, and how long each took to show
        // its rows.
        std::vector<QPersistentModelIndex> oneSided;
        std::deque<QModelIndex> folders{QModelIndex()};
        while (!folders.empty()) {
            const QModelIndex folder = folders.front();
            folders.pop_front();
            for (int r = 0; r < model->rowCount(folder); ++r) {
                const QModelIndex child = model->index(r, 0, folder);
                if (model->isOneSidedFolder(model->entryOf(child)))
                    oneSided.emplace_back(child);
                else if (view->isExpanded(child))
                    folders.push_back(child);
            }
        }
        const std::size_t tried = std::min<std::size_t>(oneSided.size(), 1000);
        GapWatch gaps;
        double slowest = 0;
        for (std::size_t i = 0; i < tried; ++i) {
            const QModelIndex folder = oneSided[i];
            const Folders::EntryId e = model->entryOf(folder);
            QElapsedTimer t;
            t.start();
            view->expand(folder);
            spinUntil([&] { return model->tree()->isListed(e); });
            QCoreApplication::processEvents();
            slowest = std::max(slowest, ms(t));
        }
        gaps.finish();
        row(QStringLiteral("opening folders on one side only (%1 of %2): longest gap")
                .arg(tried)
                .arg(oneSided.size()),
            gaps.longest());
        row("  the longest from a click to its rows", slowest);
    }
    row("peak resident memory of the process, at the end", peakMegabytes(), "MB");
    delete win;
    return 0;
}
