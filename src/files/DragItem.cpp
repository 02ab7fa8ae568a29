/*
 * Walks a list of URLs by index, asking LocalPath for the path of the current one.
 */
#include "files/DragItem.h"

#include "files/LocalPath.h"

#include <QMimeData>

namespace Tandor {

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
    return m_current < m_items.size() && !LocalPath::fromUrl(m_items[m_current]).isEmpty();
}

QString DragItem::file() const
{
    return carriesFile() ? LocalPath::fromUrl(m_items[m_current]) : QString();
}

bool DragItem::next()
{
    // The index stops at the list's size, where carriesFile() is false and further calls change
    // nothing.
    if (m_current >= m_items.size())
        return false;
    ++m_current;
    return m_current < m_items.size();
}

} // namespace Tandor
