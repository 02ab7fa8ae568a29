#pragma once

#include <QString>

#include <functional>
#include <map>

class QAction;
class QMenuBar;
class QWidget;

namespace Tandor {

// What the program's windows need from the application that runs them. The application hands
// itself to every window it creates, so no window reaches into the application's own code.
class WindowHost
{
public:
    // A window's menu handlers: item name ("FileClose", ...) -> handler; a handler returns true
    // when it handled the command.
    using MenuHandlers = std::map<QString, std::function<bool()>>;
    // Check items a window keeps itself, by item name: the bar shows each in its place, with the
    // text and keys of its row, and leaves its mark to the window.
    using MenuItems = std::map<QString, QAction *>;

    // The program's menu bar for `window`, with the window's handlers bound and its own items in
    // their places. Items with no handler in the window are disabled there.
    virtual QMenuBar *menuBarFor(QWidget *window, const MenuHandlers &handlers,
                                 const MenuItems &items) = 0;
    QMenuBar *menuBarFor(QWidget *window, const MenuHandlers &handlers)
    {
        return menuBarFor(window, handlers, {});
    }

    // Closes every window and ends the program with status 0.
    virtual void requestQuit() = 0;
    // True from the quit request (or the application's own shut-down) on.
    virtual bool isQuitting() const = 0;

    // The Help menu's windows.
    virtual void showAbout() = 0;
    virtual void showManual() = 0;
    virtual void showCopyright() = 0;

    // The next open-document request fills pane A again.
    virtual void endOpenBatch() = 0;

    // Folders. Opens the comparison of folders `a` and `b` in the folder window.
    virtual void compareFolders(const QString &a, const QString &b) = 0;
    // Opens files `a` and `b` in the comparison window, as a drop of the two does; an empty path
    // is a side the file is absent from, shown as the empty text under `absentName`.
    virtual void compareFiles(const QString &a, const QString &b,
                              const QString &absentName = QString()) = 0;
    // The folder window's next (`step` 1) or previous (-1) differing file, opened in the
    // comparison window; false when there is none.
    virtual bool openDifferingFile(int step) = 0;
    // Whether another of the program's windows stays open when `window` closes, so that closing
    // it only hides it and the program goes on.
    virtual bool keepsRunningWithout(const QWidget *window) const = 0;

protected:
    ~WindowHost() = default;
};

} // namespace Tandor
