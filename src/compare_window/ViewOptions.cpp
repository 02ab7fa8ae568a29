/*
 * Creates the checkable actions of a menu and sets their check marks, while the options behind
 * them are kept elsewhere. The constructor makes every action up front, so menuItems can hand out
 * the same pointers that the setters change later. The setters reach an action by enum value or by
 * pane and row; names serve just as keys of the map for the menu bar.
 */
#include "compare_window/ViewOptions.h"

#include <QAction>

#include <utility>

namespace Tandor {

namespace {

// The menu table's name of each item, in the order of ViewOptions::Item.
const char *const itemNames[] = {
    "ViewLineMarks",         "ViewCharacterMarks",      "ViewLineNumbers",
    "ViewScrollTogether",    "ViewFixedWidthFont",      "ViewIgnoreAllSpace",
    "ViewIgnoreSpaceChange", "ViewIgnoreTrailingSpace", "ViewIgnoreCase",
    "ViewIgnoreBlankLines",
};

// The check item of each ignore rule.
const std::pair<bool KestDiff::LineRules::*, ViewOptions::Item> ruleItems[] = {
    {&KestDiff::LineRules::ignoreAllSpace, ViewOptions::Item::IgnoreAllSpace},
    {&KestDiff::LineRules::ignoreSpaceChange, ViewOptions::Item::IgnoreSpaceChange},
    {&KestDiff::LineRules::ignoreTrailingSpace, ViewOptions::Item::IgnoreTrailingSpace},
    {&KestDiff::LineRules::ignoreCase, ViewOptions::Item::IgnoreCase},
    {&KestDiff::LineRules::ignoreBlankLines, ViewOptions::Item::IgnoreBlankLines},
};

} // namespace

ViewOptions::ViewOptions(QObject *parent)
    : QObject(parent)
{
    // This checks the number of names, not their order: a new item needs its name at the position
    // it has in the enum, or menuItems files its action under another item's name.
    static_assert(std::size(itemNames) == itemCount);
    for (QAction *&item : m_items) {
        item = new QAction(this);
        item->setCheckable(true);
    }
    for (auto &pane : m_encodingItems) {
        for (QAction *&item : pane) {
            item = new QAction(this);
            item->setCheckable(true);
        }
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
    for (int index : {0, 1}) {
        for (int row = 0; row < encodingRows; ++row)
            items.emplace(encodingItemName(index, row),
                          m_encodingItems[size_t(index)][size_t(row)]);
    }
    return items;
}

QString ViewOptions::encodingItemName(int index, int row)
{
    // Pane 0 with row 3 gives ViewEncodingA3; any index but 0 gives the letter B.
    return QStringLiteral("ViewEncoding%1%2").arg(QChar(index == 0 ? 'A' : 'B')).arg(row);
}

void ViewOptions::setEncodingChecked(int index, int row)
{
    // A row outside 0 to 7 matches none and leaves the whole pane unchecked.
    for (int r = 0; r < encodingRows; ++r)
        m_encodingItems[size_t(index)][size_t(r)]->setChecked(r == row);
}

void ViewOptions::setChecked(Item item, bool on)
{
    m_items[static_cast<size_t>(item)]->setChecked(on);
}

void ViewOptions::showLineRules(const KestDiff::LineRules &rules)
{
    // Rules that are off are written too, which clears marks left by earlier rules.
    for (const auto &[rule, item] : ruleItems)
        setChecked(item, rules.*rule);
}

} // namespace Tandor
