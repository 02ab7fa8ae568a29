#include "compare_window/DiffCanvas.h"

#include <QApplication>
#include <QPainter>
#include <QWheelEvent>

DiffCanvas::DiffCanvas(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("diffCanvas"));
    setFocusPolicy(Qt::NoFocus);
}

void DiffCanvas::setBackdrop(QImage picture)
{
    m_backdrop = std::move(picture);
    update();
}

void DiffCanvas::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    if (!m_backdrop.isNull())
        p.drawImage(0, 0, m_backdrop);
}

// One notch (120 eighths of a degree) is as many lines as the platform scrolls per notch; a wheel
// turned towards the user (negative angle) moves towards the end of the texts. Fine-grained wheels
// send parts of a notch, which add up until they make a whole line.
void DiffCanvas::wheelEvent(QWheelEvent *e)
{
    const int linesPerNotch = QApplication::wheelScrollLines();
    m_wheelTurn[0] -= e->angleDelta().x() * linesPerNotch;
    m_wheelTurn[1] -= e->angleDelta().y() * linesPerNotch;
    const int linesX = m_wheelTurn[0] / 120;
    const int linesY = m_wheelTurn[1] / 120;
    m_wheelTurn[0] -= linesX * 120;
    m_wheelTurn[1] -= linesY * 120;
    bool consumed = false;
    const QPoint at = e->position().toPoint();
    Q_EMIT mouseWheel(at.x(), at.y(), linesX, linesY, &consumed);
    e->setAccepted(consumed);
}
