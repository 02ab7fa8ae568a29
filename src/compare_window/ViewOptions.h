#pragma once

#include "engine/LineRules.h"
#include "widgets/WindowHost.h"

#include <QObject>

#include <array>
#include <cstddef>

class QAction;

namespace Tandor {

// The View menu's check items of the comparison window, which keeps them itself and hands them to
// the menu bar (WindowHost::MenuItems): each mark is set through its item's role, never found by
// its name. The state they show stays with its owners (ShownMarks, the window's font, the scrolling
// together, the comparison's line rules); the handlers bound by name act on it.
class ViewOptions : public QObject
{
    Q_OBJECT
public:
    enum class Item {
        LineMarks,
        CharacterMarks,
        LineNumbers,
        ScrollTogether,
        FixedWidthFont,
        IgnoreAllSpace,
        IgnoreSpaceChange,
        IgnoreTrailingSpace,
        IgnoreCase,
        IgnoreBlankLines,
    };

    explicit ViewOptions(QObject *parent = nullptr);

    // Rows of each pane's View > Encoding of Text A / B submenu, one per encoding.
    static constexpr int encodingRows = 8;
    // The menu table's name of pane `index`'s item for encoding row `row`.
    static QString encodingItemName(int index, int row);

    // The items by their names in the menu table, for menuBarFor.
    WindowHost::MenuItems menuItems() const;
    void setChecked(Item item, bool on);
    // Checks the ignore items of the rules `rules` turns on, and no other.
    void showLineRules(const KestDiff::LineRules &rules);
    // Checks pane `index`'s item of encoding row `row`, and no other of its rows.
    void setEncodingChecked(int index, int row);

private:
    static constexpr size_t itemCount = 10;
    std::array<QAction *, itemCount> m_items{};
    std::array<std::array<QAction *, encodingRows>, 2> m_encodingItems{};
};

} // namespace Tandor
