#pragma once

#include <QFont>
#include <QHash>
#include <QStaticText>
#include <QStyledItemDelegate>

namespace Tandor {

// Paints the folder tree's cells as the style does, but keeps the text of each cell laid out:
// the style lays a cell's text out (shapes it) three times for every picture, to place it, to
// elide it and to draw it, which made most of the time of a repaint of the tree. Here the style
// draws the cell without its text (background, selection, icon, focus) and the text, elided to
// its width once, is drawn from a cache of laid-out texts.
class FolderRowDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    struct Key
    {
        QString text;
        int width;
        bool operator==(const Key &other) const
        {
            return width == other.width && text == other.text;
        }
    };
    friend size_t qHash(const Key &key, size_t seed)
    {
        return qHashMulti(seed, key.text, key.width);
    }

    const QStaticText &laidOut(const QString &text, int width,
                               const QStyleOptionViewItem &option) const;

    mutable QHash<Key, QStaticText> m_texts;
    mutable QFont m_font;
};

} // namespace Tandor
