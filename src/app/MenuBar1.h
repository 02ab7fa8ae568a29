#pragma once

#include <QString>

#include <array>
#include <functional>
#include <map>

class QMenuBar;
class QWidget;
class QAction;

// The program's one menu bar definition: File, Edit and Help menus. Qt on Linux has no menu bar
// shared between windows, so every window that shows the bar gets its own QMenuBar built from this
// one table, and binds its own handlers to it; the items of the frontmost window act.
class MenuBar1
{
public:
    enum class Kind { Menu, Item, Separator, QuitItem, ApplicationItem };

    struct Row
    {
        const char *menu;     // name of the menu the row belongs to
        const char *name;     // item name, e.g. "FileClose"
        Kind kind;
        const char *text;     // "&" marks the mnemonic
        const char *shortcut; // "Cmd+W" means the platform's command key (Ctrl here); "" for none
    };

    // A window's menu handlers: item name -> handler; a handler returns true when it handled the
    // command. Items with no handler in the window are disabled there (auto-enable).
    using Handlers = std::map<QString, std::function<bool()>>;

    // The single instance (module-level, lives until shut-down).
    static MenuBar1 &instance();

    static const std::array<Row, 17> &rows();

    // Builds the bar for one window from the table and binds that window's handlers. The Edit items
    // act on the focused text area through Qt's standard editing; the quit item quits.
    QMenuBar *buildFor(QWidget *window, const Handlers &handlers) const;

    // The item of the given name on a bar built by buildFor (nullptr when absent).
    static QAction *item(QMenuBar *bar, const QString &name);

private:
    MenuBar1() = default;
};
