#include "aux_windows/EdgeAnchors.h"

#include <QEvent>
#include <QResizeEvent>

namespace {

// Start and length along one axis after the area grew by `delta` (negative when it shrank).
// Example: anchored at the far edge alone, a control at 266 moves to 366 for delta 100.
void follow(int &start, int &length, bool nearEdge, bool farEdge, int delta)
{
    if (nearEdge && farEdge)
        length += delta;
    else if (farEdge)
        start += delta;
}

} // namespace

EdgeAnchors::EdgeAnchors(QWidget *content, QSize designSize)
    : QObject(content)
    , m_designSize(designSize)
{
    content->installEventFilter(this);
}

void EdgeAnchors::anchor(QWidget *control, Qt::Edges edges)
{
    m_entries.push_back({control, control->geometry(), edges});
}

bool EdgeAnchors::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && watched == parent())
        apply(static_cast<QResizeEvent *>(event)->size());
    return false;
}

void EdgeAnchors::apply(QSize size)
{
    const int dx = size.width() - m_designSize.width();
    const int dy = size.height() - m_designSize.height();
    for (const Entry &e : m_entries) {
        if (!e.control)
            continue;
        int left = e.design.left(), width = e.design.width();
        int top = e.design.top(), height = e.design.height();
        follow(left, width, e.edges & Qt::LeftEdge, e.edges & Qt::RightEdge, dx);
        follow(top, height, e.edges & Qt::TopEdge, e.edges & Qt::BottomEdge, dy);
        e.control->setGeometry(left, top, qMax(0, width), qMax(0, height));
    }
}
