/*
 * Paints a bordered rectangle and passes on file drops: enter, move and drop each put the same
 * question to FileTypes1::dragCarriesFileOf, and only a drop that passes emits filesDropped.
 */
#include "compare_window/FilledRect.h"

#include "app/FileTypes1.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QPainter>

FilledRect::FilledRect(const QColor &fill, const QColor &border, QWidget *parent)
    : QWidget(parent)
    , m_fill(fill)
    , m_border(border)
{
    setFocusPolicy(Qt::NoFocus);
    // Qt then does not clear the background first, so paintEvent must cover the whole widget,
    // which its fillRect of rect() does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void FilledRect::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), m_fill);
    // The border lies on the outermost pixels of the rectangle.
    p.setPen(QPen(m_border, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel beyond the size given: for a 100 by 20 widget, 99 by
    // 19 keeps it inside.
    p.drawRect(rect().adjusted(0, 0, -1, -1));
}

void FilledRect::dragEnterEvent(QDragEnterEvent *event)
{
    if (FileTypes1::dragCarriesFileOf(FileTypes1::Any(), event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FilledRect::dragMoveEvent(QDragMoveEvent *event)
{
    if (FileTypes1::dragCarriesFileOf(FileTypes1::Any(), event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void FilledRect::dropEvent(QDropEvent *event)
{
    if (!FileTypes1::dragCarriesFileOf(FileTypes1::Any(), event->mimeData())) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    Q_EMIT filesDropped(event->mimeData());
}
