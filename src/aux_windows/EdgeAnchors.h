#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

#include <vector>

// Keeps the controls of a window's content area at their distances to the edges they are anchored
// to, as the area is resized. Anchored left and right a control stretches with the width, anchored
// right alone it moves with the right edge, with neither it stays put; top and bottom likewise.
// Positions are worked out from the design-time rectangles, so no rounding accumulates.
class EdgeAnchors : public QObject
{
public:
    // `content` is the area the anchors refer to, `designSize` its size when the controls were
    // placed. The helper follows the area's resizes from then on.
    EdgeAnchors(QWidget *content, QSize designSize);

    void anchor(QWidget *control, Qt::Edges edges);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Entry
    {
        QPointer<QWidget> control;
        QRect design;
        Qt::Edges edges;
    };

    void apply(QSize size);

    QSize m_designSize;
    std::vector<Entry> m_entries;
};
