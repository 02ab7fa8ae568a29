/*
 * Draws a cell in two passes: the style paints it with an empty text, then the text goes on top
 * from a cache of laid-out strings. paint() works out the width left for the text and laidOut()
 * returns the string elided to it, laying it out only when that text and width are not in the
 * cache.
 */
#include "folder_window/FolderRowDelegate.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>

namespace Tandor {

namespace {

// Texts kept laid out, at most: a few screens of cells; the cache starts again beyond.
constexpr qsizetype kTextsKept = 4096;

} // namespace

const QStaticText &FolderRowDelegate::laidOut(const QString &text, int width,
                                              const QStyleOptionViewItem &option) const
{
    // The key holds no font, so the cache serves one font at a time and is emptied when another
    // comes.
    if (option.font != m_font) {
        m_texts.clear();
        m_font = option.font;
    }
    const Key key{text, width};
    const auto found = m_texts.constFind(key);
    if (found != m_texts.constEnd())
        return *found;
    // Emptied before the insert, not after, so the reference returned below stays good until the
    // next call.
    if (m_texts.size() >= kTextsKept)
        m_texts.clear();
    QStaticText laid(option.fontMetrics.elidedText(text, option.textElideMode, width));
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.prepare(QTransform(), option.font);
    return *m_texts.insert(key, laid);
}

void FolderRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The style now draws everything but the text, which would otherwise appear twice.
    opt.text.clear();
    const QWidget *widget = opt.widget;
    QStyle *style = widget ? widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
    if (text.isEmpty())
        return;
    QRect area = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, widget);
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    area.adjust(margin, 0, -margin, 0);
    if (area.width() <= 0)
        return;
    const QStaticText &laid = laidOut(text, area.width(), opt);
    const QSizeF size = laid.size();
    // QRect::right() is left + width - 1, so 1 is added back: left 10 and width 50 give right() 59
    // and a true edge of 60.
    const qreal x =
        opt.displayAlignment & Qt::AlignRight ? area.right() + 1 - size.width() : area.left();
    const qreal y = area.top() + (area.height() - size.height()) / 2;
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : opt.state & QStyle::State_Active   ? QPalette::Normal
                                                                            : QPalette::Inactive;
    painter->save();
    painter->setPen(opt.palette.color(
        group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    painter->setFont(opt.font);
    painter->drawStaticText(QPointF(x, y), laid);
    painter->restore();
}

} // namespace Tandor
