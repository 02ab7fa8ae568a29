#include "compare_window/ConnectorStrip.h"

#include "compare_window/DifferenceColours.h"
#include "compare_window/ProbeColumn.h"
#include "compare_window/TextPane.h"

#include <QApplication>
#include <QPainter>
#include <QPoint>
#include <QWheelEvent>

#include <algorithm>
#include <array>

namespace Tandor {

namespace {

using KestDiff::Difference;

// The last line of a difference's block in A (its Start when nothing is deleted) and in B.
int lastA(const Difference &d)
{
    return d.DeletedEnd() >= 0 ? d.DeletedEnd() : d.DeletedStart();
}

int lastB(const Difference &d)
{
    return d.AddedEnd() >= 0 ? d.AddedEnd() : d.AddedStart();
}

// A side of a shape from row y1 to row y2 made two rows tall around its middle: a point (an empty
// side) becomes the two rows either side of the boundary it marks.
void widenSide(int &y1, int &y2)
{
    y1 = (y1 + y2) / 2 - 1;
    y2 = y1 + 2;
}

} // namespace

ConnectorStrip::ConnectorStrip(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("connectorStrip"));
    setFocusPolicy(Qt::NoFocus);
    setToolTip(usualToolTip());
}

QString ConnectorStrip::usualToolTip()
{
    return QStringLiteral(
        "Where the texts differ: each shape joins a block's lines in text A to its lines in "
        "text B.\nThe wheel here scrolls both panes; Alt+Down and Alt+Up step through the "
        "differences.");
}

void ConnectorStrip::setPanes(const TextPane *left, const TextPane *right)
{
    m_left = left;
    m_right = right;
}

// An index into the old list means nothing in the new one.
void ConnectorStrip::setDifferences(Differences differences)
{
    m_differences = std::move(differences);
    m_current = -1;
}

// An empty side of a difference gives a single point at the top edge of the line before which the
// other side's lines stand, so insertions and deletions show as wedges.
void ConnectorStrip::redraw()
{
    QImage picture(size(), QImage::Format_RGB16);
    QPainter surface(&picture);
    surface.setRenderHint(QPainter::Antialiasing, false);
    surface.fillRect(0, 0, picture.width(), picture.height(),
                     m_outOfDate ? DifferenceColours::notCompared : DifferenceColours::same);
    surface.setPen(Qt::NoPen);
    surface.setBrush(DifferenceColours::different);
    if (m_left && m_right && m_differences && !m_outOfDate)
        paintDifferences(surface);
    surface.end();

    m_backdrop = std::move(picture);
    update();
}

// The cost follows what the panes show rather than the number of differences. Each pane's column
// is taken once (ProbeColumn): a line above a pane's view lands on that pane's upper rim row, a
// line below it on the lower rim row. Differences are in ascending order in both texts, so those
// whose block in A lies wholly above A's view come first and those wholly below it last, found by
// bisection, and the same holds for B. A difference outside the middle stretch of both panes is a
// shape between two rim rows, one of at most four such shapes; all shapes are painted in one
// opaque colour, so a shape painted again changes no pixel and each of the four is painted once.
// Only the differences of the middle stretches are searched one by one; they are the ones on
// screen in either pane, and each of them is at least two rows tall.
void ConnectorStrip::paintDifferences(QPainter &surface) const
{
    const std::vector<Difference> &diffs = *m_differences;
    const int w = width();
    const ProbeColumn left(*m_left);
    const ProbeColumn right(*m_right);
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
    // A difference on screen in either pane whose sides both span less than two rows (an empty
    // side against a block off screen in the other pane, which collapses onto the rim row) would
    // have no area and vanish: it is drawn as a band two rows tall.
    auto paintOnScreen = [&](int yA1, int yA2, int yB1, int yB2) {
        if (yA1 <= yA2 && yB1 <= yB2 && yA2 - yA1 < 2 && yB2 - yB1 < 2) {
            widenSide(yA1, yA2);
            widenSide(yB1, yB2);
        }
        paint(yA1, yA2, yB1, yB2);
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
                paintOnScreen(yA1, yA2, yB1, yB2);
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

    // The current difference over the others, in its own colour, when it is on screen in either
    // pane.
    const size_t current = static_cast<size_t>(m_current);
    if (m_current >= 0 && ((current >= a1 && current < a2) || (current >= b1 && current < b2))) {
        const Difference &d = diffs[current];
        const int yA1 = left.edgeRow(d.DeletedStart(), true);
        const int yA2 = d.DeletedEnd() >= 0 ? left.edgeRow(d.DeletedEnd(), false) : yA1;
        const int yB1 = right.edgeRow(d.AddedStart(), true);
        const int yB2 = d.AddedEnd() >= 0 ? right.edgeRow(d.AddedEnd(), false) : yB1;
        surface.setBrush(DifferenceColours::current);
        paintOnScreen(yA1, yA2, yB1, yB2);
    }
}

void ConnectorStrip::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_backdrop.isNull())
        p.drawImage(0, 0, m_backdrop);
}

// One notch (120 eighths of a degree) is as many lines as the platform scrolls per notch; a wheel
// turned towards the user (negative angle) moves towards the end of the texts. Fine-grained wheels
// send parts of a notch, which add up until they make a whole line. The event is left unconsumed.
void ConnectorStrip::wheelEvent(QWheelEvent *e)
{
    m_wheelTurn -= e->angleDelta().y() * QApplication::wheelScrollLines();
    const int lines = m_wheelTurn / 120;
    m_wheelTurn -= lines * 120;
    Q_EMIT wheelTurned(lines);
    e->ignore();
}

} // namespace Tandor
