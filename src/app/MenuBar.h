#pragma once

#include "widgets/WindowHost.h"

#include <QString>

#include <array>
#include <functional>
#include <map>

class QMenuBar;
class QWidget;
class QAction;

namespace Tandor {

// The program's one menu bar definition: File, Edit, View, Go and Help menus. Qt on Linux has no
// menu bar shared between windows, so every window that shows the bar gets its own QMenuBar built
// from this one table, and binds its own handlers to it; the items of the frontmost window act.
class MenuBar
{
public:
    // A Submenu row is a menu within the menu it names; rows that name it as their menu are its
    // items.
    enum class Kind { Menu, Submenu, Item, CheckItem, Separator, QuitItem, ApplicationItem };

    struct Row
    {
        const char *menu; // name of the menu the row belongs to
        const char *name; // item name, e.g. "FileClose"
        Kind kind;
        const char *text; // "&" marks the mnemonic
        // "Cmd+W" means the platform's command key (Ctrl here); "" for none; keys separated by
        // ";" all act, the menu shows the first.
        const char *shortcut;
    };

    using Handlers = WindowHost::MenuHandlers;
    using Items = WindowHost::MenuItems;

    static const std::array<Row, 72> &rows();

    // Builds the bar for one window from the table and binds that window's handlers; items with no
    // handler in the window are disabled there. A check item starts checked and its check mark
    // turns on each choice before the handler runs; the window may set the mark to its own state.
    // The Edit items act on the focused text area through Qt's standard editing; the quit item
    // calls `quit`. A row named in `items` shows the window's own item, which keeps its mark, in
    // place of one of the bar's; the bar's menu takes it over.
    static QMenuBar *buildFor(QWidget *window, const Handlers &handlers,
                              const std::function<void()> &quit, const Items &items = {});

    // The item of the given name on a bar built by buildFor (nullptr when absent).
    static QAction *item(QMenuBar *bar, const QString &name);

    MenuBar() = delete;
};

} // namespace Tandor
