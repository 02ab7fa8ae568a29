#pragma once

#include "PaneFont.h"
#include "app/App.h"
#include "compare_window/ConnectorStrip.h"
#include "compare_window/DiffWin.h"
#include "compare_window/DifferenceNavigator.h"
#include "compare_window/PairComparison.h"
#include "compare_window/ShownMarks.h"
#include "compare_window/TextPane.h"
#include "compare_window/Wayfinding.h"
#include "widgets/ModeTimer.h"

#include <QPushButton>
#include <QStringList>
#include <QTest>

#include <vector>

using namespace Tandor;

// A real comparison window for tests: its panes use a font of fixed pixel size, so line heights
// are known, and the strip's redraw is reachable.
class ComparisonWindow : public DiffWin
{
public:
    using DiffWin::updateStrip;

    ComparisonWindow()
        : DiffWin(*App::instance())
    {
        setAttribute(Qt::WA_DeleteOnClose, false);
        for (int i = 0; i < 2; ++i)
            pane(i)->setFont(paneTestFont());
    }

    // Shows the window and waits until it is on screen.
    bool open()
    {
        show();
        return QTest::qWaitForWindowExposed(this);
    }

    // Replaces both texts, then lets the poll compare and draw at once, as it does after the quiet
    // period; the poll is left in the mode it had.
    void compareTexts(const QString &a, const QString &b)
    {
        const ModeTimer::Mode pollMode = comparison().pollTimer()->mode();
        pane(0)->setText(a);
        pane(1)->setText(b);
        comparison().quietPeriodTimer()->setMode(ModeTimer::Off);
        comparison().pollTimer()->setMode(pollMode);
        comparison().poll();
    }

    ConnectorStrip *canvas() const
    {
        return findChild<ConnectorStrip *>(QStringLiteral("connectorStrip"));
    }
    QPushButton *button(const char *name) const
    {
        return findChild<QPushButton *>(QLatin1String(name));
    }

    // Top pixel row of a line of a pane, in the pane's (and the strip's) coordinates, from the
    // pane's row geometry.
    int lineTop(int index, int line) const
    {
        TextPane *p = pane(index);
        return int(p->lineTop(line)) + p->viewport()->y();
    }
};

namespace Tandor::KestDiff {

// Failure messages of QCOMPARE show a list of records as (delStart,delEnd,addStart,addEnd)...
inline char *toString(const std::vector<Difference> &diffs)
{
    QString text;
    for (const Difference &d : diffs) {
        text += QStringLiteral("(%1,%2,%3,%4)")
                    .arg(d.DeletedStart())
                    .arg(d.DeletedEnd())
                    .arg(d.AddedStart())
                    .arg(d.AddedEnd());
    }
    return qstrdup(qPrintable(text.isEmpty() ? QStringLiteral("none") : text));
}

} // namespace Tandor::KestDiff

// `count` lines "<prefix> 0", "<prefix> 1", ... joined by LF.
inline QString numberedLines(int count, const QString &prefix = QStringLiteral("line"))
{
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << QStringLiteral("%1 %2").arg(prefix).arg(i);
    return lines.join(QLatin1Char('\n'));
}

// A text of 207 lines against numberedLines(200), with three differences starting at lines 5, 40
// and 90 of A and 5, 44 and 97 of B: line 5 of A becomes five lines, line 40 four lines, line 90
// one line.
inline QString threeChangesOf200Lines()
{
    QString b = numberedLines(200);
    b.replace(QStringLiteral("line 5\n"), QStringLiteral("b1\nb2\nb3\nb4\nb5\n"));
    b.replace(QStringLiteral("line 40\n"), QStringLiteral("c1\nc2\nc3\nc4\n"));
    b.replace(QStringLiteral("line 90\n"), QStringLiteral("d1\n"));
    return b;
}
