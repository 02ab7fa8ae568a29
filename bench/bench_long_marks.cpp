// Times the changed characters of long line pairs in the comparison window: from the comparison
// of a pair until its changed characters are marked (or the note that they are not), as wall
// time and as the user-interface thread's CPU time, for a number changed in a line of 229 KB and
// of 1 MB, a 1 MB line with a hundred changes spread over it, and a pair of unlike 200 KB lines
// (beyond what the search may spend: the note).
//
// Usage: bench_long_marks      (run offscreen; figures in milliseconds)

#include "Measures.h"
#include "app/App.h"
#include "compare_window/DiffWin.h"
#include "compare_window/PairComparison.h"
#include "compare_window/TextPane.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

#include <cstdio>

using namespace Tandor;

namespace {

// The window with its comparison on the user-interface thread reachable.
class BenchWindow : public DiffWin
{
public:
    using DiffWin::DiffWin;
};

QString numberedLine(int length)
{
    QString line;
    for (int i = 0; line.size() < length; ++i)
        line += QStringLiteral("item%1 = %2; ").arg(i % 100).arg(1000 + i % 7);
    return line;
}

// Changes `count` digits spread evenly over the line.
QString withChangedNumbers(QString line, int count)
{
    for (int i = 1; i <= count; ++i) {
        const qsizetype at = line.indexOf(QStringLiteral("= "), line.size() * i / (count + 1));
        line[at + 3] = QLatin1Char('9');
    }
    return line;
}

QString unlikeLine(int length, uint32_t seed)
{
    QString line;
    for (int i = 0; i < length; ++i) {
        seed = seed * 1103515245u + 12345u;
        line += QChar(u'a' + (seed >> 16) % 26);
    }
    return line;
}

bool marked(const TextPane *pane)
{
    if (!pane->lineNotes().empty())
        return true;
    for (const TextPane::LineTint &tint : pane->tints()) {
        if (tint.start >= 0)
            return true;
    }
    return false;
}

void measure(BenchWindow &win, const char *what, const QString &a, const QString &b)
{
    win.pane(0)->setText(QStringLiteral("x\n") + a);
    win.pane(1)->setText(QStringLiteral("x\n") + b);
    QCoreApplication::processEvents();
    QElapsedTimer wall;
    wall.start();
    const double cpu = threadCpuMs();
    win.comparison().compare();
    while (!(marked(win.pane(0)) && marked(win.pane(1))) && ms(wall) < 60'000) {
        // Waits in the event loop, as the window idles, rather than spinning.
        QEventLoop idle;
        QTimer::singleShot(1, &idle, &QEventLoop::quit);
        idle.exec();
    }
    const double uiCpu = threadCpuMs() - cpu;
    const double took = ms(wall);
    row(QStringLiteral("%1: to the marks").arg(QLatin1String(what)), took);
    row(QStringLiteral("%1: user-interface CPU").arg(QLatin1String(what)), uiCpu);
    textRow(QStringLiteral("  %1: marks of A").arg(QLatin1String(what)),
            win.pane(0)->lineNotes().empty()
                ? QString::number(win.pane(0)->tints().size() - 1) + QStringLiteral(" runs")
                : QStringLiteral("note"));
}

} // namespace

int main(int argc, char **argv)
{
    App app(argc, argv);
    tableHead();
    auto *win = new BenchWindow(*App::instance());
    win->setAttribute(Qt::WA_DeleteOnClose, false);
    win->show();
    QCoreApplication::processEvents();
    const QString line229k = numberedLine(229 * 1024);
    measure(*win, "229 KB line, one number changed", line229k, withChangedNumbers(line229k, 1));
    const QString line1m = numberedLine(1024 * 1024);
    measure(*win, "1 MB line, one number changed", line1m, withChangedNumbers(line1m, 1));
    measure(*win, "1 MB line, 100 numbers changed", line1m, withChangedNumbers(line1m, 100));
    measure(*win, "unlike 200 KB lines", unlikeLine(200'000, 1), unlikeLine(200'000, 2));
    delete win;
    return 0;
}
