/*
 * Paints a widget as a plain filled area with its border drawn over the fill.
 */
#include "aux_windows/FilledRectangle.h"

#include <QPainter>

FilledRectangle::FilledRectangle(QColor fill, QColor border, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_border(border)
{}

void FilledRectangle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_fill);
    painter.setPen(m_border);
    // A one-pixel outline reaches one pixel past the given width and height, so the rectangle is
    // shrunk to keep the right and bottom edges visible.
    painter.drawRect(rect().adjusted(0, 0, -1, -1));
}
