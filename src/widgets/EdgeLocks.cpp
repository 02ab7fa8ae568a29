#include "widgets/EdgeLocks.h"

#include <QWidget>

namespace Tandor {

EdgeLocks::EdgeLocks(QWidget *content, QSize size)
    : m_content(content)
    , m_size(size)
{
}

void EdgeLocks::add(QWidget *control, Locks locks)
{
    m_entries.push_back({control, locks});
}

QRect EdgeLocks::contentRect(const QWidget *control) const
{
    return QRect(control->mapTo(m_content, QPoint(0, 0)), control->size());
}

void EdgeLocks::setContentLeft(QWidget *control, int left) const
{
    const int parentLeft = control->parentWidget()->mapTo(m_content, QPoint(0, 0)).x();
    control->move(left - parentLeft, control->y());
}

namespace {

// New start and length of a control along one axis when the content grows by `delta`.
// Example: locked at the far edge only, a control at 592 of width 60 moves to 602 for delta 10.
void follow(int &start, int &length, bool nearLock, bool farLock, int delta)
{
    if (nearLock && farLock)
        length += delta;
    else if (farLock)
        start += delta;
}

} // namespace

void EdgeLocks::apply()
{
    const QSize size = m_content->size();
    const int dx = size.width() - m_size.width();
    const int dy = size.height() - m_size.height();
    m_size = size;
    if (dx == 0 && dy == 0)
        return;

    // Work out every new rectangle in content coordinates first, then place the controls in
    // registration order, containers before their contents, each relative to its new container.
    std::vector<QRect> targets;
    targets.reserve(m_entries.size());
    for (const Entry &e : m_entries) {
        QRect r = contentRect(e.control);
        int left = r.left(), width = r.width(), top = r.top(), height = r.height();
        follow(left, width, e.locks & Left, e.locks & Right, dx);
        follow(top, height, e.locks & Top, e.locks & Bottom, dy);
        targets.emplace_back(left, top, width, height);
    }
    for (size_t i = 0; i < m_entries.size(); ++i) {
        QWidget *control = m_entries[i].control;
        const QPoint origin = control->parentWidget()->mapTo(m_content, QPoint(0, 0));
        control->setGeometry(targets[i].translated(-origin));
    }
}

} // namespace Tandor
