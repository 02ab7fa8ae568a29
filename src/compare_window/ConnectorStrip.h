#pragma once

#include "engine/Difference.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <vector>

namespace Tandor {

class TextPane;

// The connector strip between the panes. It paints itself from the differences and what the two
// panes show: the "Same" colour all over, and for each difference a shape from its rows in the
// left pane (left edge) to its rows in the right pane (right edge). It keeps its last picture as
// its backdrop, takes no keyboard focus, and reports wheel turns in lines.
class ConnectorStrip : public QWidget
{
    Q_OBJECT
public:
    explicit ConnectorStrip(QWidget *parent = nullptr);
    // The tooltip that says what the strip shows and does, while its picture is up to date.
    static QString usualToolTip();

    void setPanes(const TextPane *left, const TextPane *right);
    using Differences = std::shared_ptr<const std::vector<KestDiff::Difference>>;
    // The differences to draw, in ascending order in both texts as the engine returns them.
    void setDifferences(Differences differences);
    // The difference drawn in a stronger colour over the others; -1 for none.
    void setCurrentDifference(int index) { m_current = index; }

    // Out-of-date differences (those of other texts) are not painted: from the next picture on,
    // the strip is all grey.
    void setOutOfDate(bool outOfDate) { m_outOfDate = outOfDate; }
    bool isOutOfDate() const { return m_outOfDate; }

    // Paints a fresh picture for the panes as they stand now and shows it.
    void redraw();
    const QImage &backdrop() const { return m_backdrop; }

Q_SIGNALS:
    // The wheel turned over the strip by this many lines (positive towards the end of the texts).
    void wheelTurned(int lines);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    void paintDifferences(QPainter &surface) const;

    const TextPane *m_left = nullptr;
    const TextPane *m_right = nullptr;
    Differences m_differences;
    int m_current = -1;
    bool m_outOfDate = false;
    QImage m_backdrop;
    // Wheel turn not yet passed on, in lines times 120: parts of a line wait for the rest.
    int m_wheelTurn = 0;
};

} // namespace Tandor
