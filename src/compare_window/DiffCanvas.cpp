#include "compare_window/DiffCanvas.h"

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

void DiffCanvas::wheelEvent(QWheelEvent *e)
{
    QWidget::wheelEvent(e);
}
