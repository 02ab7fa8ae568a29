/*
 * Walks the URLs of a drag: carriesFile and file look at the item at m_current and next moves on;
 * a null mime gives an empty list.
 */
#include "compare_window/DragItem.h"

#include <QMimeData>

DragItem::DragItem(const QMimeData *mime)
    : m_items(mime && mime->hasUrls() ? mime->urls() : QList<QUrl>())
{
}

DragItem::DragItem(QList<QUrl> items)
    : m_items(std::move(items))
{
}

bool DragItem::carriesFile() const
{
    return m_current < m_items.size() && m_items[m_current].isLocalFile()
        && !m_items[m_current].toLocalFile().isEmpty();
}

QString DragItem::file() const
{
    return carriesFile() ? m_items[m_current].toLocalFile() : QString();
}

bool DragItem::next()
{
    // Past the last item the position stays at the list's size, where carriesFile is false.
    if (m_current >= m_items.size())
        return false;
    ++m_current;
    return m_current < m_items.size();
}
