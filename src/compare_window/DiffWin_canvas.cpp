#include "compare_window/DiffWin.h"

#include "compare_window/DiffCanvas.h"
#include "compare_window/TextPane.h"

#include <QImage>
#include <QPainter>
#include <QPoint>

namespace {

const QColor sameColour(153, 204, 255);
const QColor differentColour(255, 204, 0);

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
    const int w = picture.width();
    for (const KestDiff::Difference &d : diffs) {
        const int yA1 = yPosOfLine(txtBox[0], d.DeletedStart(), true);
        const int yA2 = d.DeletedEnd() >= 0 ? yPosOfLine(txtBox[0], d.DeletedEnd(), false) : yA1;
        const int yB1 = yPosOfLine(txtBox[1], d.AddedStart(), true);
        const int yB2 = d.AddedEnd() >= 0 ? yPosOfLine(txtBox[1], d.AddedEnd(), false) : yB1;
        if (yA1 > yA2 || yB1 > yB2)
            continue;
        const QPoint corners[] = {{0, yA1}, {0, yA2}, {w, yB2}, {w, yB1}};
        surface.drawPolygon(corners, 4);
    }
    surface.end();

    diffCanvas->setBackdrop(std::move(picture));
}
