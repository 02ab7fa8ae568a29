#include "compare_window/DiffWin.h"

#include "compare_window/DiffCanvas.h"
#include "compare_window/ProbeColumn.h"
#include "compare_window/TextPane.h"

#include <QImage>
#include <QPainter>
#include <QPoint>

#include <algorithm>
#include <array>

namespace {

const QColor sameColour(153, 204, 255);
const QColor differentColour(255, 204, 0);

using Tandor::KestDiff::Difference;

// The last line of a difference's block in A (its Start when nothing is deleted) and in B.
int lastA(const Difference &d)
{
    return d.DeletedEnd() >= 0 ? d.DeletedEnd() : d.DeletedStart();
}

int lastB(const Difference &d)
{
    return d.AddedEnd() >= 0 ? d.AddedEnd() : d.AddedStart();
}

} // namespace

// Paints a fresh picture of the strip for the panes as they stand now: the "Same" colour all over,
// and for each difference a shape from its rows in the left pane (left edge) to its rows in the
// right pane (right edge). An empty side gives a single point at the top edge of the line before
// which the other side's lines stand, so insertions and deletions show as wedges.
void DiffWin::updateDiffCanvas()
{
    QImage picture(diffCanvas->size(), QImage::Format_RGB16);
    QPainter surface(&picture);
    surface.setRenderHint(QPainter::Antialiasing, false);
    surface.fillRect(0, 0, picture.width(), picture.height(), sameColour);

    surface.setPen(Qt::NoPen);
    surface.setBrush(differentColour);
    if (diffsInOrder)
        paintDifferences(surface, picture.width());
    else
        paintDifferencesOneByOne(surface, picture.width());
    surface.end();

    diffCanvas->setBackdrop(std::move(picture));
}

// Every difference in turn, each edge found by yPosOfLine.
void DiffWin::paintDifferencesOneByOne(QPainter &surface, int w)
{
    for (const Difference &d : diffs) {
        const int yA1 = yPosOfLine(txtBox[0], d.DeletedStart(), true);
        const int yA2 = d.DeletedEnd() >= 0 ? yPosOfLine(txtBox[0], d.DeletedEnd(), false) : yA1;
        const int yB1 = yPosOfLine(txtBox[1], d.AddedStart(), true);
        const int yB2 = d.AddedEnd() >= 0 ? yPosOfLine(txtBox[1], d.AddedEnd(), false) : yB1;
        if (yA1 > yA2 || yB1 > yB2)
            continue;
        const QPoint corners[] = {{0, yA1}, {0, yA2}, {w, yB2}, {w, yB1}};
        surface.drawPolygon(corners, 4);
    }
}

// The same picture at a cost that follows what the panes show rather than the number of
// differences. Each pane's column is taken once (ProbeColumn): a line above a pane's view lands on
// that pane's upper rim row, a line below it on the lower rim row. Differences are in ascending
// order in both texts, so those whose block in A lies wholly above A's view come first and those
// wholly below it last, found by bisection, and the same holds for B. A difference outside the
// middle stretch of both panes is a shape between two rim rows, one of at most four such shapes;
// all shapes are painted in one opaque colour, so a shape painted again changes no pixel and each
// of the four is painted once. Only the differences of the middle stretches are searched one by
// one.
void DiffWin::paintDifferences(QPainter &surface, int w)
{
    const ProbeColumn left(*txtBox[0]);
    const ProbeColumn right(*txtBox[1]);
    const auto begin = diffs.begin();
    const auto end = diffs.end();
    const auto index = [begin](auto it) { return static_cast<size_t>(it - begin); };
    const size_t a1 = index(std::partition_point(
        begin, end, [&](const Difference &d) { return lastA(d) < left.firstNearLine(); }));
    const size_t a2 = index(std::partition_point(
        begin, end, [&](const Difference &d) { return d.DeletedStart() <= left.lastNearLine(); }));
    const size_t b1 = index(std::partition_point(
        begin, end, [&](const Difference &d) { return lastB(d) < right.firstNearLine(); }));
    const size_t b2 = index(std::partition_point(
        begin, end, [&](const Difference &d) { return d.AddedStart() <= right.lastNearLine(); }));

    auto paint = [&](int yA1, int yA2, int yB1, int yB2) {
        if (yA1 > yA2 || yB1 > yB2)
            return;
        const QPoint corners[] = {{0, yA1}, {0, yA2}, {w, yB2}, {w, yB1}};
        surface.drawPolygon(corners, 4);
    };

    // The stretches of the list cut at a1, a2, b1 and b2.
    std::array<size_t, 6> cuts{0, a1, a2, b1, b2, diffs.size()};
    std::sort(cuts.begin(), cuts.end());
    std::array<bool, 4> rimShapePainted{};
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
        const size_t from = cuts[k];
        const size_t to = cuts[k + 1];
        if (from >= to)
            continue;
        const bool middleOfA = from >= a1 && from < a2;
        const bool middleOfB = from >= b1 && from < b2;
        if (middleOfA || middleOfB) {
            for (size_t i = from; i < to; ++i) {
                const Difference &d = diffs[i];
                const int yA1 = left.edgeRow(d.DeletedStart(), true);
                const int yA2 = d.DeletedEnd() >= 0 ? left.edgeRow(d.DeletedEnd(), false) : yA1;
                const int yB1 = right.edgeRow(d.AddedStart(), true);
                const int yB2 = d.AddedEnd() >= 0 ? right.edgeRow(d.AddedEnd(), false) : yB1;
                paint(yA1, yA2, yB1, yB2);
            }
            continue;
        }
        const bool belowA = from >= a2;
        const bool belowB = from >= b2;
        bool &painted = rimShapePainted[(belowA ? 2 : 0) + (belowB ? 1 : 0)];
        if (painted)
            continue;
        painted = true;
        const int yA = belowA ? left.belowRow() : left.aboveRow();
        const int yB = belowB ? right.belowRow() : right.aboveRow();
        paint(yA, yA, yB, yB);
    }
}
