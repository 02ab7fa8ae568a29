/*
 * Turns one constant table into a window's menu bar and wires each item to what it runs. A single
 * pass over the rows creates menus first and then fills them, finding each row's menu again by
 * object name, so the order of the table is both the display order and a build requirement. A
 * triggered item goes to the quit callback, to a built-in editing command on whichever widget has
 * the focus, or to the window's handler of the same name. Object names are the one key shared by
 * the table, the editing commands, the handlers and later lookups.
 */
#include "app/MenuBar.h"

#include "text_view/TextView.h"

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QWidget>

namespace Tandor {

namespace {

// An item's keys, separated by ";": the menu shows the first.
QList<QKeySequence> shortcutsFor(const char *text)
{
    // Example: "Alt+Down;Cmd+Down" gives the two sequences Alt+Down and Ctrl+Down. An empty text
    // gives an empty list, as SkipEmptyParts drops the one empty part, and the item then has no
    // shortcut.
    QList<QKeySequence> keys;
    for (QString s : QString::fromLatin1(text).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        // "Cmd+X" is the command key of the Mac; on Linux the same role belongs to Ctrl.
        s.replace(QLatin1String("Cmd+"), QLatin1String("Ctrl+"));
        // PortableText reads the key names in their fixed English form, so the table works the
        // same under every locale.
        keys << QKeySequence::fromString(s, QKeySequence::PortableText);
    }
    return keys;
}

enum class EditOp { Undo, Redo, Cut, Copy, Paste, Delete, SelectAll };

// One standard editing command on a multi-line text area (QPlainTextEdit and QTextEdit offer the
// same editing calls).
template<typename TextArea> void editTextArea(TextArea *area, EditOp op)
{
    switch (op) {
    case EditOp::Undo: area->undo(); break;
    case EditOp::Redo: area->redo(); break;
    case EditOp::Cut: area->cut(); break;
    case EditOp::Copy: area->copy(); break;
    case EditOp::Paste: area->paste(); break;
    case EditOp::Delete:
        // The cursor edits the document directly, past the widget's read-only flag, so the flag
        // has to be tested here. textCursor() returns a copy, but its edit reaches the shared
        // document; with nothing selected the call does nothing.
        if (!area->isReadOnly())
            area->textCursor().removeSelectedText();
        break;
    case EditOp::SelectAll: area->selectAll(); break;
    }
}

// The same on the panes' own text view.
void editTextView(TextView *view, EditOp op)
{
    switch (op) {
    case EditOp::Undo:
        if (!view->isReadOnly())
            view->undo();
        break;
    case EditOp::Redo:
        if (!view->isReadOnly())
            view->redo();
        break;
    case EditOp::Cut: view->cut(); break;
    case EditOp::Copy: view->copy(); break;
    case EditOp::Paste: view->paste(); break;
    case EditOp::Delete:
        // The replacement takes a start and a length, not an end: a selection from 4 to 9 replaces
        // 5 characters from 4 with nothing.
        if (!view->isReadOnly() && view->hasSelection())
            view->replace(view->selectionStart(), view->selectionEnd() - view->selectionStart(),
                          {});
        break;
    case EditOp::SelectAll: view->selectAll(); break;
    }
}

// Runs one standard editing command on the focused text area, whatever kind it is.
bool editFocused(EditOp op)
{
    // The focus is looked up at each call rather than when the bar is built, so one item serves
    // whichever text area is current. It may be null; every cast below then gives null and the
    // result is false.
    QWidget *focus = QApplication::focusWidget();
    if (auto *view = qobject_cast<TextView *>(focus)) {
        editTextView(view, op);
        // True means that the focused widget is of a known kind, not that the text changed:
        // deleting in a read-only view also ends here.
        return true;
    }
    if (auto *plain = qobject_cast<QPlainTextEdit *>(focus)) {
        editTextArea(plain, op);
        return true;
    }
    if (auto *rich = qobject_cast<QTextEdit *>(focus)) {
        editTextArea(rich, op);
        return true;
    }
    if (auto *line = qobject_cast<QLineEdit *>(focus)) {
        switch (op) {
        case EditOp::Undo: line->undo(); break;
        case EditOp::Redo: line->redo(); break;
        case EditOp::Cut: line->cut(); break;
        case EditOp::Copy: line->copy(); break;
        case EditOp::Paste: line->paste(); break;
        case EditOp::Delete:
            // Without a selection del() would remove the character to the right of the cursor, so
            // the selection test keeps this command the same as in the other text areas.
            if (!line->isReadOnly() && line->hasSelectedText())
                line->del();
            break;
        case EditOp::SelectAll: line->selectAll(); break;
        }
        return true;
    }
    return false;
}

// Item names that buildFor connects to editFocused. They are looked up before the window's
// handlers, so a handler registered under one of these names is not connected. The Find items are
// not listed and do need a handler.
const std::map<QString, EditOp> &editItems()
{
    static const std::map<QString, EditOp> items{
        {QStringLiteral("EditUndo"), EditOp::Undo},
        {QStringLiteral("EditRedo"), EditOp::Redo},
        {QStringLiteral("EditCut"), EditOp::Cut},
        {QStringLiteral("EditCopy"), EditOp::Copy},
        {QStringLiteral("EditPaste"), EditOp::Paste},
        {QStringLiteral("EditClear"), EditOp::Delete},
        {QStringLiteral("EditSelectAll"), EditOp::SelectAll},
    };
    return items;
}

} // namespace

// A menu's row must stand before the rows that name it in their first field, since buildFor looks
// the menu up among those already made. The array size must be changed together with the rows,
// here and in the header: a size too large would pad the table with empty rows, which count as
// menus because Menu is the first Kind.
const std::array<MenuBar::Row, 72> &MenuBar::rows()
{
    using K = Kind;
    static const std::array<Row, 72> table{{
        {"FileMenu", "FileMenu", K::Menu, "File", ""},
        {"FileMenu", "FileOpen", K::Item, "&Open Texts…", "Cmd+O"},
        {"FileMenu", "FileOpenA", K::Item, "Open Text &A…", ""},
        {"FileMenu", "FileOpenB", K::Item, "Open Text &B…", ""},
        {"FileMenu", "FileCompareFolders", K::Item, "Compare &Folders…", "Cmd+Shift+O"},
        {"FileMenu", "FileOpenSeparator", K::Separator, "-", ""},
        {"FileMenu", "FileSwapPanes", K::Item, "&Swap Panes", ""},
        {"FileMenu", "FileReload", K::Item, "&Reload", "F5"},
        {"FileMenu", "FileReloadSeparator", K::Separator, "-", ""},
        {"FileMenu", "FileClose", K::Item, "Close", "Cmd+W"},
        {"FileMenu", "FileQuit", K::QuitItem, "&Quit", "Cmd+Q"},
        {"EditMenu", "EditMenu", K::Menu, "Edit", ""},
        {"EditMenu", "EditUndo", K::Item, "&Undo", "Cmd+Z"},
        {"EditMenu", "EditRedo", K::Item, "&Redo", "Cmd+Shift+Z"},
        {"EditMenu", "UntitledMenu1", K::Separator, "-", ""},
        {"EditMenu", "EditCut", K::Item, "Cu&t", "Cmd+X"},
        {"EditMenu", "EditCopy", K::Item, "&Copy", "Cmd+C"},
        {"EditMenu", "EditPaste", K::Item, "&Paste", "Cmd+V"},
        {"EditMenu", "EditClear", K::Item, "&Delete", ""},
        {"EditMenu", "UntitledMenu0", K::Separator, "-", ""},
        {"EditMenu", "EditSelectAll", K::Item, "Select &All", "Cmd+A"},
        {"EditMenu", "EditFindSeparator", K::Separator, "-", ""},
        {"EditMenu", "EditFind", K::Item, "&Find…", "Cmd+F"},
        {"EditMenu", "EditFindNext", K::Item, "Find &Next", "F3"},
        {"EditMenu", "EditFindPrevious", K::Item, "Find Pre&vious", "Shift+F3"},
        {"EditMenu", "UntitledSeparator", K::Separator, "-", ""},
        {"ViewMenu", "ViewMenu", K::Menu, "View", ""},
        {"ViewMenu", "ViewLineMarks", K::CheckItem, "Marked &Lines", "Cmd+Shift+M"},
        {"ViewMenu", "ViewCharacterMarks", K::CheckItem, "Changed &Characters", "Cmd+Shift+C"},
        {"ViewMenu", "ViewLineNumbers", K::CheckItem, "Line &Numbers", "Cmd+Shift+L"},
        {"ViewMenu", "ViewScrollTogether", K::CheckItem, "&Scroll Panes Together", ""},
        {"ViewMenu", "ViewFontSeparator", K::Separator, "-", ""},
        {"ViewMenu", "ViewFixedWidthFont", K::CheckItem, "&Fixed-Width Font", ""},
        {"ViewMenu", "ViewEncodingSeparator", K::Separator, "-", ""},
        {"ViewMenu", "ViewEncodingA", K::Submenu, "&Encoding of Text A", ""},
        {"ViewEncodingA", "ViewEncodingA0", K::CheckItem, "UTF-8", ""},
        {"ViewEncodingA", "ViewEncodingA1", K::CheckItem, "ShiftJIS", ""},
        {"ViewEncodingA", "ViewEncodingA2", K::CheckItem, "Japanese MacOS", ""},
        {"ViewEncodingA", "ViewEncodingA3", K::CheckItem, "Japanese EUC", ""},
        {"ViewEncodingA", "ViewEncodingA4", K::CheckItem, "ShiftJIS-X0212", ""},
        {"ViewEncodingA", "ViewEncodingA5", K::CheckItem, "ISO 2022-JP", ""},
        {"ViewEncodingA", "ViewEncodingA6", K::CheckItem, "Windows(DOS) Japanese", ""},
        {"ViewEncodingA", "ViewEncodingA7", K::CheckItem, "ASCII", ""},
        {"ViewMenu", "ViewEncodingB", K::Submenu, "Encoding of &Text B", ""},
        {"ViewEncodingB", "ViewEncodingB0", K::CheckItem, "UTF-8", ""},
        {"ViewEncodingB", "ViewEncodingB1", K::CheckItem, "ShiftJIS", ""},
        {"ViewEncodingB", "ViewEncodingB2", K::CheckItem, "Japanese MacOS", ""},
        {"ViewEncodingB", "ViewEncodingB3", K::CheckItem, "Japanese EUC", ""},
        {"ViewEncodingB", "ViewEncodingB4", K::CheckItem, "ShiftJIS-X0212", ""},
        {"ViewEncodingB", "ViewEncodingB5", K::CheckItem, "ISO 2022-JP", ""},
        {"ViewEncodingB", "ViewEncodingB6", K::CheckItem, "Windows(DOS) Japanese", ""},
        {"ViewEncodingB", "ViewEncodingB7", K::CheckItem, "ASCII", ""},
        {"ViewMenu", "ViewIgnoreSeparator", K::Separator, "-", ""},
        {"ViewMenu", "ViewIgnoreAllSpace", K::CheckItem, "Ignore All &Whitespace", ""},
        {"ViewMenu", "ViewIgnoreSpaceChange", K::CheckItem,
         "Ignore Changes in &Amount of Whitespace", ""},
        {"ViewMenu", "ViewIgnoreTrailingSpace", K::CheckItem, "Ignore &Trailing Whitespace", ""},
        {"ViewMenu", "ViewIgnoreCase", K::CheckItem, "Ignore Ca&se", ""},
        {"ViewMenu", "ViewIgnoreBlankLines", K::CheckItem, "Ignore &Blank Lines", ""},
        {"GoMenu", "GoMenu", K::Menu, "Go", ""},
        {"GoMenu", "GoNextDifference", K::Item, "&Next Difference", "Alt+Down;Cmd+Down"},
        {"GoMenu", "GoPreviousDifference", K::Item, "&Previous Difference", "Alt+Up;Cmd+Up"},
        {"GoMenu", "GoTop", K::Item, "&Top", "Alt+Home"},
        {"GoMenu", "GoBottom", K::Item, "&Bottom", "Alt+End"},
        {"GoMenu", "GoFileSeparator", K::Separator, "-", ""},
        {"GoMenu", "GoNextFile", K::Item, "Next Differing &File", "Alt+PgDown"},
        {"GoMenu", "GoPreviousFile", K::Item, "Previous Differing F&ile", "Alt+PgUp"},
        {"GoMenu", "GoSeparator", K::Separator, "-", ""},
        {"GoMenu", "GoLine", K::Item, "Go to &Line…", "Cmd+L"},
        {"HelpMenu", "HelpMenu", K::Menu, "Help", ""},
        {"HelpMenu", "HelpAbout", K::ApplicationItem, "About Tandor", ""},
        {"HelpMenu", "HelpHelp", K::Item, "Manual", ""},
        {"HelpMenu", "HelpLicense", K::Item, "Copyright", ""},
    }};
    return table;
}

QMenuBar *MenuBar::buildFor(QWidget *window, const Handlers &handlers,
                            const std::function<void()> &quit, const Items &items)
{
    auto *bar = new QMenuBar(window);
    bar->setObjectName(QStringLiteral("menuBar"));
    // Keeps the bar inside its window even where the desktop offers a global menu bar.
    bar->setNativeMenuBar(false);
    for (const Row &row : rows()) {
        const QString name = QString::fromLatin1(row.name);
        if (row.kind == Kind::Submenu) {
            // The search goes through all descendants of the bar, so it finds menus at any depth.
            // The type restricts it to QMenu, which matters because a menu and its action carry
            // the same name.
            QMenu *parent = bar->findChild<QMenu *>(QString::fromLatin1(row.menu));
            Q_ASSERT(parent);
            auto *menu = parent->addMenu(QString::fromUtf8(row.text));
            menu->setObjectName(name);
            // item() searches for actions only, so the menu's own action needs the name too;
            // "ViewEncodingA" then yields the entry that opens the submenu.
            menu->menuAction()->setObjectName(name);
            continue;
        }
        if (row.kind == Kind::Menu) {
            // The bar must be the parent: addMenu() does not take ownership, and the lookup by
            // name sees only the bar's descendants.
            auto *menu = new QMenu(QString::fromUtf8(row.text), bar);
            menu->setObjectName(name);
            menu->menuAction()->setObjectName(name);
            // Keep every separator, the trailing one of the Edit menu included.
            menu->setSeparatorsCollapsible(false);
            bar->addMenu(menu);
            continue;
        }
        QMenu *menu = bar->findChild<QMenu *>(QString::fromLatin1(row.menu));
        // Holds as long as the row's menu came earlier in the table; the assertion is checked in
        // debug builds only.
        Q_ASSERT(menu);
        if (row.kind == Kind::Separator) {
            QAction *sep = menu->addSeparator();
            sep->setObjectName(name);
            continue;
        }
        // An item supplied by the window is reused, but its text, name, shortcuts and role are
        // still overwritten from the row.
        const auto own = items.find(name);
        QAction *action = own != items.end() ? own->second : new QAction(menu);
        // Moves a supplied item from its former parent to this menu, which from now on deletes it
        // and lets item() find it. For a new action this changes nothing.
        action->setParent(menu);
        action->setText(QString::fromUtf8(row.text));
        action->setObjectName(name);
        action->setShortcuts(shortcutsFor(row.shortcut));
        // Roles matter on macOS, where Qt moves such items to the application menu. NoRole stops
        // Qt from guessing a role from an item's text.
        if (row.kind == Kind::QuitItem)
            action->setMenuRole(QAction::QuitRole);
        else if (row.kind == Kind::ApplicationItem)
            action->setMenuRole(QAction::AboutRole);
        else
            action->setMenuRole(QAction::NoRole);
        if (row.kind == Kind::CheckItem) {
            action->setCheckable(true);
            // A supplied item keeps the mark it came with. Setting the mark here does not emit
            // triggered, so no handler runs during the build.
            if (own == items.end())
                action->setChecked(true);
        }
        menu->addAction(action);

        if (row.kind == Kind::QuitItem) {
            // The callback is captured by value because the reference parameter ends with this
            // call while the action lives on. It must hold a function, as calling an empty
            // std::function throws.
            QObject::connect(action, &QAction::triggered, action, [quit] { quit(); });
            continue;
        }
        if (auto edit = editItems().find(name); edit != editItems().end()) {
            const EditOp op = edit->second;
            QObject::connect(action, &QAction::triggered, action, [op] { editFocused(op); });
            continue;
        }
        auto handler = handlers.find(name);
        // This applies to supplied items as well: without a handler of the same name they are
        // disabled, though still shown.
        if (handler == handlers.end()) {
            action->setEnabled(false);
            continue;
        }
        // A copy, so the window's handler map need not outlive the build. The handler's bool
        // result is dropped when the item is triggered.
        const std::function<bool()> fn = handler->second;
        QObject::connect(action, &QAction::triggered, action, [fn] { fn(); });
    }
    return bar;
}

QAction *MenuBar::item(QMenuBar *bar, const QString &name)
{
    if (!bar)
        return nullptr;
    // Matches the exact object name through all menus and submenus. Separators and menu actions
    // are named as well, so they can be fetched in the same way.
    const QList<QAction *> actions = bar->findChildren<QAction *>(name);
    return actions.isEmpty() ? nullptr : actions.first();
}

} // namespace Tandor
