#include "compare_window/ViewOptions.h"

#include <QAction>

namespace Tandor {

namespace {

// The menu table's name of each item, in the order of ViewOptions::Item.
const char *const itemNames[] = {
    "ViewLineMarks",         "ViewCharacterMarks", "ViewLineNumbers",
    "ViewScrollTogether",    "ViewFixedWidthFont", "ViewIgnoreAllSpace",
    "ViewIgnoreSpaceChange", "ViewIgnoreCase",     "ViewIgnoreBlankLines",
};

} // namespace

ViewOptions::ViewOptions(QObject *parent)
    : QObject(parent)
{
    static_assert(std::size(itemNames) == itemCount);
    for (QAction *&item : m_items) {
        item = new QAction(this);
        item->setCheckable(true);
    }
    // The marks are all on when the window opens, everything else off.
    for (Item item : {Item::LineMarks, Item::CharacterMarks, Item::LineNumbers})
        setChecked(item, true);
}

WindowHost::MenuItems ViewOptions::menuItems() const
{
    WindowHost::MenuItems items;
    for (size_t i = 0; i < itemCount; ++i)
        items.emplace(QString::fromLatin1(itemNames[i]), m_items[i]);
    return items;
}

void ViewOptions::setChecked(Item item, bool on)
{
    m_items[static_cast<size_t>(item)]->setChecked(on);
}

} // namespace Tandor
