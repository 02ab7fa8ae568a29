// Times the comparison window on a pair of files, the way a launch with two files drives it:
// the loads, the quiet period, the comparison, the first picture of the strip, redraws at many
// scroll positions, scroll steps with the redrawn strip, the idle poll, keystrokes, and the peak
// memory. With --huge, also a large file's load: the longest pause between two turns of the event
// loop, another encoding chosen for it, and Escape.
//
// Usage: bench_window A B [--huge FILE] [--marks-off]   (run offscreen; bench/window-table runs it
//                                          for the pairs)
//        bench_window --load FILE          only the large file's load, in a process of its own, so
//                                          that its peak memory is the load's
//        bench_window --quit FILE MS       a quit requested MS into a load of FILE
//
// The window shows its marks in the panes (tinted lines, changed characters, line numbers) as it
// does when it opens; --marks-off turns all three off before the loads, for the figures without
// them.
//
// The floor (Floor.h: what two plain panes need to take the decoded texts, and the engine's own
// time) is measured by the same program started again with --floor A B.
//
// Every figure is wall time on the user-interface thread, in milliseconds unless noted.

#include "Floor.h"
#include "Measures.h"
#include "app/App.h"
#include "compare_window/ConnectorStrip.h"
#include "compare_window/DiffWin.h"
#include "compare_window/LineGeometry.h"
#include "compare_window/PairComparison.h"
#include "compare_window/PaneSources.h"
#include "compare_window/ShownMarks.h"
#include "compare_window/TextPane.h"
#include "encoding/TextEncoding.h"
#include "engine/KestDiff.h"
#include "widgets/BevelMenuButton.h"
#include "widgets/ModeTimer.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>

#include <algorithm>
#include <cstdio>
#include <string_view>
#include <vector>

using namespace Tandor;

namespace {

// The window with its protected steps reachable.
class BenchWindow : public DiffWin
{
public:
    using DiffWin::updateStrip;

    BenchWindow()
        : DiffWin(*App::instance())
    {
    }
};

void loadPair(BenchWindow &win, const QString &a, const QString &b, double bytes)
{
    // The launch: two open-document requests, then the poll compares once the panes are quiet.
    QElapsedTimer launch;
    launch.start();
    ConnectorStrip *canvas = win.findChild<ConnectorStrip *>(QStringLiteral("connectorStrip"));
    const auto *before = win.differences().data();
    bool painted = false;
    double quietEnds = 0;
    QObject::connect(win.comparison().quietPeriodTimer(), &ModeTimer::action, &win,
                     [&] { quietEnds = ms(launch) + win.comparison().pollTimer()->period(); });
    struct PaintWatch : QObject
    {
        bool *flag;
        const BenchWindow *w;
        const Tandor::KestDiff::Difference *const *before;
        bool eventFilter(QObject *, QEvent *e) override
        {
            if (e->type() == QEvent::Paint && w->differences().data() != *before)
                *flag = true;
            return false;
        }
    } watch;
    watch.flag = &painted;
    watch.w = &win;
    watch.before = &before;
    canvas->installEventFilter(&watch);

    QElapsedTimer t;
    t.start();
    win.sources().loadFile(a, 0);
    const double loadA = ms(t);
    t.restart();
    win.sources().loadFile(b, 1);
    const double loadB = ms(t);
    const double loaded = ms(launch);
    // A comparison that the poll ran while B was still loading does not count as the result.
    before = win.differences().data();
    spinUntil([&] { return painted; });
    const double picture = ms(launch);
    canvas->removeEventFilter(&watch);

    row("load A (read, decode, set text)", loadA);
    row("load B (read, decode, set text)", loadB);
    row("launch to picture", picture);
    row("  of which the quiet period after the last load", quietEnds - loaded);
    row("  launch to picture less the quiet period", picture - (quietEnds - loaded));
    row("peak memory with the pair open", peakMegabytes(), "MB");
    row("  as a multiple of the two files' size", peakMegabytes() * 1048576.0 / bytes, "x");
}

void steps(BenchWindow &win)
{
    TextPane *left = win.pane(0);
    TextPane *right = win.pane(1);
    ConnectorStrip *canvas = win.findChild<ConnectorStrip *>(QStringLiteral("connectorStrip"));
    const int lines = std::min(left->lineCount(), right->lineCount());

    QElapsedTimer t;
    t.start();
    win.comparison().compare();
    row("compare (texts, lines, engine)", ms(t));
    textRow("  differences", QByteArray::number(qulonglong(win.differences().size())).constData());

    t.restart();
    win.updateStrip();
    canvas->repaint();
    row("first picture of the strip (draw and show)", ms(t));

    // Redraws at positions spread over the texts, the panes apart by a varying offset.
    const int positions = 200;
    auto place = [&](int i) {
        left->setTopLine(int(qint64(lines) * i / positions));
        right->setTopLine(int(qint64(lines) * i / positions) + (i % 7) * 9 - 20);
    };
    Spread redraw{};
    for (int i = 0; i < positions; ++i) {
        place(i);
        const Spread one = timeEach(1, [&](int) { win.updateStrip(); });
        redraw.mean += one.mean / positions;
        redraw.max = std::max(redraw.max, one.max);
    }
    row("redraw of the strip, mean", redraw.mean);
    row("redraw of the strip, worst", redraw.max);

    // The same shapes found the literal way, one probing search per edge of every difference.
    place(positions / 2);
    const Spread literal = timeEach(3, [&](int) {
        volatile int sink = 0;
        for (const Tandor::KestDiff::Difference &d : win.differences()) {
            sink = sink + lineEdgeRow(*left, d.DeletedStart(), true) +
                   (d.DeletedEnd() >= 0 ? lineEdgeRow(*left, d.DeletedEnd(), false) : 0) +
                   lineEdgeRow(*right, d.AddedStart(), true) +
                   (d.AddedEnd() >= 0 ? lineEdgeRow(*right, d.AddedEnd(), false) : 0);
        }
    });
    row("  edges found by probing every difference (before)", literal.mean);

    // A scroll step: three lines down in both panes, both panes and the strip drawn again.
    win.comparison().pollTimer()->setMode(ModeTimer::Off);
    left->setTopLine(lines / 3);
    right->setTopLine(lines / 3);
    win.comparison().poll();
    const Spread scroll = timeEach(60, [&](int) {
        left->setTopLine(left->topLine() + 3);
        right->setTopLine(right->topLine() + 3);
        left->viewport()->repaint();
        right->viewport()->repaint();
        win.comparison().poll();
        canvas->repaint();
    });
    row("scroll step with the strip drawn, mean", scroll.mean);
    row("scroll step with the strip drawn, worst", scroll.max);
    const Spread idle = timeEach(1000, [&](int) { win.comparison().poll(); });
    row("idle poll (nothing changed), mean", idle.mean * 1000, "us");

    // Keystrokes in the middle of the left text, each followed by the marks' refresh (queued after
    // the edit) and the pane's drawing.
    left->setFocus();
    left->setCaret(left->lineStart(lines / 2));
    left->ensureCaretVisible();
    left->viewport()->repaint();
    const Spread typing = timeEach(30, [&](int i) {
        const QChar c = QLatin1Char(char('a' + i % 26));
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A + i % 26, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(left, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A + i % 26, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(left, &release);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        left->viewport()->repaint();
    });
    row("keystroke with the pane drawn, mean", typing.mean);
    row("keystroke with the pane drawn, worst", typing.max);

    // The left pane's encoding chosen from its menu: ASCII (the fixed-width font), then UTF-8.
    auto *encodings = win.findChild<BevelMenuButton *>(QStringLiteral("encodingButton0"));
    const Spread switching = timeEach(2, [&](int i) {
        encodings->setMenuValue(i == 0 ? 7 : 0);
        Q_EMIT encodings->action();
        left->viewport()->repaint();
    });
    row("encoding of pane A chosen (ASCII, UTF-8), mean", switching.mean);
    row("peak memory after the steps", peakMegabytes(), "MB");
}

// Redraws with tens of thousands of differences: text B becomes text A with every sixth line
// changed, so a text of 300,000 lines gives 50,000 differences.
void manyDifferences(BenchWindow &win)
{
    QStringList lines = win.pane(0)->text().split(QLatin1Char('\n'));
    for (qsizetype i = 3; i < lines.size(); i += 6)
        lines[i] += QStringLiteral(" changed");
    win.pane(1)->setText(lines.join(QLatin1Char('\n')));
    win.comparison().compare();
    textRow("every sixth line changed: differences",
            QByteArray::number(qulonglong(win.differences().size())).constData());
    const int count = win.pane(0)->lineCount();
    Spread redraw{};
    const int positions = 200;
    for (int i = 0; i < positions; ++i) {
        win.pane(0)->setTopLine(int(qint64(count) * i / positions));
        win.pane(1)->setTopLine(int(qint64(count) * i / positions) + (i % 7) * 9 - 20);
        win.pane(0)->viewport()->repaint();
        win.pane(1)->viewport()->repaint();
        const Spread one = timeEach(1, [&](int) { win.updateStrip(); });
        redraw.mean += one.mean / positions;
        redraw.max = std::max(redraw.max, one.max);
    }
    row("  redraw of the strip (panes drawn first), mean", redraw.mean);
    row("  redraw of the strip (panes drawn first), worst", redraw.max);
}

// "65 MB: what", for the rows of a file's load.
QString sizeLabel(const QString &file, const QString &what)
{
    return QStringLiteral("%1 MB: %2").arg(QFileInfo(file).size() / 1e6, 0, 'f', 0).arg(what);
}

// A large file's load into a pane: the whole load, the longest gap between two turns of the event
// loop from the call of loadFile to its return (the last stretch, from the last turn to the
// return, counted too), and the peak memory; then Escape 300 ms and 3 s into a load in a fresh
// window.
void bigLoad(const QString &file)
{
    const double bytes = double(QFileInfo(file).size());
    const auto label = [&file](const QString &what) { return sizeLabel(file, what); };
    QElapsedTimer t;
    {
        BenchWindow win;
        win.show();
        QCoreApplication::processEvents();
        QLineEdit *title = win.title(0);
        bool sawMessage = false;
        GapWatch gaps([&] {
            sawMessage = sawMessage || title->text().startsWith(QStringLiteral("読込み中"));
            return true;
        });
        t.start();
        const double cpuBefore = threadCpuMs();
        win.sources().loadFile(file, 0);
        const double whole = ms(t);
        const double wholeCpu = threadCpuMs() - cpuBefore;
        gaps.finish();
        row(label(QStringLiteral("whole load (read, decode, set text)")), whole);
        row(label(QStringLiteral("whole load, CPU of the UI thread")), wholeCpu);
        row(label(QStringLiteral("longest gap between event-loop turns")), gaps.longest());
        row(label(QStringLiteral("the same in CPU of the UI thread")), gaps.longestCpu());
        textRow(label(QStringLiteral("loading message shown")),
                sawMessage ? QStringLiteral("yes") : QStringLiteral("no"));
        row(label(QStringLiteral("peak memory")), peakMegabytes(), "MB");
        row(label(QStringLiteral("  as a multiple of the file's size")),
            peakMegabytes() * 1048576.0 / bytes, "x");

        // Another encoding chosen for the loaded text (ASCII): its bytes decoded again in the
        // background, and the old text given up as the new one goes in.
        auto *encodings = win.findChild<BevelMenuButton *>(QStringLiteral("encodingButton0"));
        GapWatch decodingGaps;
        t.restart();
        encodings->setMenuValue(7);
        Q_EMIT encodings->action();
        const double decoding = ms(t);
        decodingGaps.finish();
        row(label(QStringLiteral("another encoding chosen: to the new text")), decoding);
        row(label(QStringLiteral("  longest gap between event-loop turns")),
            decodingGaps.longest());
        row(label(QStringLiteral("  the same in CPU of the UI thread")), decodingGaps.longestCpu());
    }

    // Escape pressed 300 ms and 3 s into a load, in a fresh window (so that no comparison of the
    // big text runs meanwhile): how long until the window is back, and what it kept.
    for (int after : {300, 3000}) {
        BenchWindow fresh;
        fresh.show();
        QCoreApplication::processEvents();
        QTimer::singleShot(after, &fresh, [&] {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(fresh.pane(1), &press);
            t.restart();
        });
        fresh.sources().loadFile(file, 1);
        const double back = ms(t);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_Escape, Qt::NoModifier);
        QCoreApplication::sendEvent(fresh.pane(1), &release);
        row(label(QStringLiteral("Escape %1 ms in, to the window back").arg(after)), back);
        const QByteArray kept = QStringLiteral("%1 MB, %2")
                                    .arg(fresh.sources().fileBytes(1).size() / 1048576.0, 0, 'f', 2)
                                    .arg(fresh.title(1)->text())
                                    .toUtf8();
        textRow(label(QStringLiteral("  bytes kept, title")), kept.constData());
    }
}

// A quit requested `afterMs` into a load of a file (a timer posted when the load starts, as a key
// press would be: a window that does not turn its event loop sees it late): the time from when it
// was due until the load has returned and the window is gone. The wall-clock time it was due goes
// to standard output as "quit due at MS", so that the caller can time the process's exit as well.
// Run in a process of its own: the application is quitting afterwards.
void quitDuringLoad(const QString &file, int afterMs)
{
    auto *win = new BenchWindow;
    win->setAttribute(Qt::WA_DeleteOnClose, false);
    win->show();
    QCoreApplication::processEvents();
    QTimer::singleShot(afterMs, win, [] { App::instance()->requestQuit(); });
    const qint64 due = QDateTime::currentMSecsSinceEpoch() + afterMs;
    win->sources().loadFile(file, 0);
    delete win;
    row(sizeLabel(file, QStringLiteral("quit %1 ms into a load, to the window gone").arg(afterMs)),
        double(QDateTime::currentMSecsSinceEpoch() - due));
    std::printf("quit due at %lld\n", static_cast<long long>(due));
}

} // namespace

int main(int argc, char **argv)
{
    App app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        std::fprintf(stderr, "usage: bench_window A B [--huge FILE] [--marks-off] | --load FILE\n");
        return 2;
    }
    if (args.size() == 4 && args[1] == QLatin1String("--quit")) {
        quitDuringLoad(args[2], args[3].toInt());
        std::fflush(stdout);
        return 0;
    }
    if (args.size() == 4 && args[1] == QLatin1String("--floor")) {
        printFloor(args[2], args[3]);
        std::fflush(stdout);
        return 0;
    }
    if (args.size() == 3 && args[1] == QLatin1String("--load")) {
        std::printf("\n%s  (%.1f MB)\n\n", qPrintable(QFileInfo(args[2]).fileName()),
                    QFileInfo(args[2]).size() / 1048576.0);
        tableHead();
        bigLoad(args[2]);
        std::fflush(stdout);
        return 0;
    }
    const QString a = args[1];
    const QString b = args[2];
    const double bytes = double(QFileInfo(a).size() + QFileInfo(b).size());
    const bool marksOff = args.contains(QStringLiteral("--marks-off"));
    std::printf("\n%s  %s  (%.1f MB together), marks %s\n\n", qPrintable(QFileInfo(a).fileName()),
                qPrintable(QFileInfo(b).fileName()), bytes / 1048576.0, marksOff ? "off" : "on");
    tableHead();

    {
        auto *win = new BenchWindow;
        win->setAttribute(Qt::WA_DeleteOnClose, false);
        if (marksOff) {
            for (ShownMarks::Mark mark : {ShownMarks::Mark::Lines, ShownMarks::Mark::Characters,
                                          ShownMarks::Mark::LineNumbers})
                win->marks().setShown(mark, false);
        }
        win->show();
        QCoreApplication::processEvents();
        loadPair(*win, a, b, bytes);
        steps(*win);
        if (win->pane(0)->lineCount() >= 100000)
            manyDifferences(*win);
        delete win;
    }
    printFloorInOwnProcess(a, b);
    const int huge = args.indexOf(QStringLiteral("--huge"));
    if (huge > 0 && huge + 1 < args.size())
        bigLoad(args[huge + 1]);
    std::fflush(stdout);
    return 0;
}
