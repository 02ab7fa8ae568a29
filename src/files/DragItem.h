#pragma once

#include <QList>
#include <QString>
#include <QUrl>

class QMimeData;

namespace Tandor {

// The items of one drag, one per URL it carries, walked in order. It keeps its own copy of the
// items, so it stays valid while a long load runs the event loop and the drag's data goes away.
class DragItem
{
public:
    explicit DragItem(const QMimeData *mime);
    explicit DragItem(QList<QUrl> items);

    // Whether the current item carries a local file (an entry of the file system).
    bool carriesFile() const;
    // The path of the current item's file; empty when it carries none.
    QString file() const;
    // Moves on to the next item; false when there is none.
    bool next();

private:
    QList<QUrl> m_items;
    qsizetype m_current = 0;
};

} // namespace Tandor
