#pragma once

#include "engine/Difference.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <utility>
#include <vector>

namespace Tandor {

class TextPane;

// A narrow column beside a pane that shows where in its whole text the differences lie, in the
// strip's colours, with the part of the text on screen outlined. The column's track (inside a
// one-pixel frame) stands for the text's lines from top to bottom: each pixel row is a bucket of
// lines, and a row is coloured when a difference's block in this text touches its lines (a block
// with no lines here marks the row where the other side's lines stand). The picture is made from
// the list of differences, never from the lines, and kept until the differences, the text's line
// count or the size change; scrolling only moves the outline. A press or drag on the column
// reports the line under the pointer; the wheel over it scrolls the pane as over the pane.
class OverviewMap : public QWidget
{
    Q_OBJECT
public:
    using Differences = std::shared_ptr<const std::vector<KestDiff::Difference>>;

    // Column of text `side` (0 for A), showing `pane`.
    OverviewMap(int side, const TextPane &pane, QWidget *parent = nullptr);

    int side() const { return m_side; }
    // The differences of both texts, in ascending order; out of date (those of other texts) the
    // track is grey and shows none.
    void setDifferences(Differences differences, bool outOfDate);
    // The difference drawn in a stronger colour; -1 for none.
    void setCurrentDifference(int index);

    // The first and last rows, in the column's coordinates, of the bucket of lines that holds
    // difference `d`'s block in this text.
    std::pair<int, int> blockRows(const KestDiff::Difference &d) const;
    // The row of the bucket that holds line `line`, and the first line of the bucket at row y.
    int rowOf(int line) const;
    int lineAt(int y) const;

    // The track as last drawn (made first if out of date), without the outline.
    const QImage &picture();

Q_SIGNALS:
    // The user pressed or dragged on the column over line `line` of text `side`.
    void lineChosen(int side, int line);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    int trackHeight() const;
    int lineCount() const;
    // Row of the track (0 at its top) where the bucket of line `line` begins; `line` may be the
    // line count, which gives the track's height.
    int trackEdge(int line) const;
    void makePicture();
    void pictureChanged();

    const int m_side;
    const TextPane &m_pane;
    Differences m_differences;
    bool m_outOfDate = false;
    int m_current = -1;
    QImage m_picture;
    bool m_pictureStale = true;
};

} // namespace Tandor
