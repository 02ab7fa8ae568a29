#pragma once

#include <QImage>
#include <QWidget>

// The connector strip between the panes. It shows its backdrop picture and nothing else, takes no
// keyboard focus, and reports wheel turns to the window.
class DiffCanvas : public QWidget
{
    Q_OBJECT
public:
    explicit DiffCanvas(QWidget *parent = nullptr);

    const QImage &backdrop() const { return m_backdrop; }
    // Makes the picture the canvas's backdrop and shows it.
    void setBackdrop(QImage picture);

Q_SIGNALS:
    // The wheel turned over the canvas: pointer position and deltas in lines (positive deltaY moves
    // towards the end of the texts). The handler's answer says whether the event was consumed.
    void mouseWheel(int x, int y, int deltaX, int deltaY, bool *consumed);

protected:
    void paintEvent(QPaintEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    QImage m_backdrop;
    // Wheel turn not yet passed on, in lines times 120 (x, y): parts of a line wait for the rest.
    int m_wheelTurn[2] = {0, 0};
};
