// The menu bar built from MenuBar's table, and the comparison window's handlers bound to it.
#include "AppTestMain.h"
#include "DiffWinTestCase.h"
#include "app/MenuBar.h"
#include "compare_window/DiffWin.h"
#include "compare_window/TextPane.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace Tandor;

namespace {

// Writes out the expected menu bar as a table and compares the bar of a live comparison window
// with it, position by position. The other tests find items by object name through MenuBar::item:
// they check which are enabled with and without handlers, how an action supplied by the caller
// takes its row, and that Edit items act on the pane with the focus. The window, win, comes from
// the base class, while a plain widget serves for the bars built without handlers.
struct Expected
{
    // The action's object name, which is also the key that the tests pass to MenuBar::item.
    const char *name;
    const char *text; // "-" for a separator
    // An empty sequence is an expectation too: the item must then have no shortcut. For separators
    // the value is not compared.
    QKeySequence shortcut;
};

// Order matters here, since the test compares by index: an item added to the bar needs its row at
// the same place. Each menu's title serves twice, as the text shown and, with "Menu" appended, as
// the object name.
const QList<QPair<QString, QList<Expected>>> &menuTable()
{
    // Built on the first call and kept until the program ends, so references into the table stay
    // valid for the callers.
    static const QList<QPair<QString, QList<Expected>>> table{
        {"File",
         {{"FileOpen", "&Open Texts…", QKeySequence(Qt::CTRL | Qt::Key_O)},
          {"FileOpenA", "Open Text &A…", {}},
          {"FileOpenB", "Open Text &B…", {}},
          {"FileCompareFolders", "Compare &Folders…",
           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O)},
          {"FileOpenSeparator", "-", {}},
          {"FileSwapPanes", "&Swap Panes", {}},
          {"FileReload", "&Reload", QKeySequence(Qt::Key_F5)},
          {"FileReloadSeparator", "-", {}},
          {"FileClose", "Close", QKeySequence(Qt::CTRL | Qt::Key_W)},
          {"FileQuit", "&Quit", QKeySequence(Qt::CTRL | Qt::Key_Q)}}},
        {"Edit",
         {{"EditUndo", "&Undo", QKeySequence(Qt::CTRL | Qt::Key_Z)},
          {"EditRedo", "&Redo", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)},
          {"UntitledMenu1", "-", {}},
          {"EditCut", "Cu&t", QKeySequence(Qt::CTRL | Qt::Key_X)},
          {"EditCopy", "&Copy", QKeySequence(Qt::CTRL | Qt::Key_C)},
          {"EditPaste", "&Paste", QKeySequence(Qt::CTRL | Qt::Key_V)},
          {"EditClear", "&Delete", {}},
          {"UntitledMenu0", "-", {}},
          {"EditSelectAll", "Select &All", QKeySequence(Qt::CTRL | Qt::Key_A)},
          {"EditFindSeparator", "-", {}},
          {"EditFind", "&Find\u2026", QKeySequence(Qt::CTRL | Qt::Key_F)},
          {"EditFindNext", "Find &Next", QKeySequence(Qt::Key_F3)},
          {"EditFindPrevious", "Find Pre&vious", QKeySequence(Qt::SHIFT | Qt::Key_F3)},
          {"UntitledSeparator", "-", {}}}},
        {"View",
         {{"ViewLineMarks", "Marked &Lines", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
          {"ViewCharacterMarks", "Changed &Characters",
           QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C)},
          {"ViewLineNumbers", "Line &Numbers", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_L)},
          {"ViewScrollTogether", "&Scroll Panes Together", {}},
          {"ViewFontSeparator", "-", {}},
          {"ViewFixedWidthFont", "&Fixed-Width Font", {}},
          {"ViewEncodingSeparator", "-", {}},
          {"ViewEncodingA", "&Encoding of Text A", {}},
          {"ViewEncodingB", "Encoding of &Text B", {}},
          {"ViewIgnoreSeparator", "-", {}},
          {"ViewIgnoreAllSpace", "Ignore All &Whitespace", {}},
          {"ViewIgnoreSpaceChange", "Ignore Changes in &Amount of Whitespace", {}},
          {"ViewIgnoreTrailingSpace", "Ignore &Trailing Whitespace", {}},
          {"ViewIgnoreCase", "Ignore Ca&se", {}},
          {"ViewIgnoreBlankLines", "Ignore &Blank Lines", {}}}},
        {"Go",
         {{"GoNextDifference", "&Next Difference", QKeySequence(Qt::ALT | Qt::Key_Down)},
          {"GoPreviousDifference", "&Previous Difference", QKeySequence(Qt::ALT | Qt::Key_Up)},
          {"GoTop", "&Top", QKeySequence(Qt::ALT | Qt::Key_Home)},
          {"GoBottom", "&Bottom", QKeySequence(Qt::ALT | Qt::Key_End)},
          {"GoFileSeparator", "-", {}},
          {"GoNextFile", "Next Differing &File", QKeySequence(Qt::ALT | Qt::Key_PageDown)},
          {"GoPreviousFile", "Previous Differing F&ile", QKeySequence(Qt::ALT | Qt::Key_PageUp)},
          {"GoSeparator", "-", {}},
          {"GoLine", "Go to &Line\u2026", QKeySequence(Qt::CTRL | Qt::Key_L)}}},
        {"Help",
         {{"HelpAbout", "About Tandor", {}},
          {"HelpHelp", "Manual", {}},
          {"HelpLicense", "Copyright", {}}}},
    };
    return table;
}

} // namespace

class MenusTest : public DiffWinTestCase
{
    Q_OBJECT

private Q_SLOTS:
    // Walks the bar and the table in step, so a missing, extra or moved item fails at the first
    // place where they differ.
    void barFollowsTheTable()
    {
        QMenuBar *bar = win->menuBar();
        const QList<QAction *> menus = bar->actions();
        // QCOMPARE leaves the function when it fails, so the sizes are known to be equal before
        // at() uses an index of one list on the other.
        QCOMPARE(menus.size(), menuTable().size());
        for (qsizetype m = 0; m < menus.size(); ++m) {
            const auto &[title, rows] = menuTable().at(m);
            QCOMPARE(menus.at(m)->text(), title);
            // For example, the title "File" requires the object name "FileMenu".
            QCOMPARE(menus.at(m)->objectName(), title + QStringLiteral("Menu"));
            const QList<QAction *> items = menus.at(m)->menu()->actions();
            // actions() returns separators as well, so they count here and need rows of their own.
            QCOMPARE(items.size(), rows.size());
            for (qsizetype i = 0; i < items.size(); ++i) {
                const Expected &row = rows.at(i);
                QAction *item = items.at(i);
                QCOMPARE(item->objectName(), QString::fromLatin1(row.name));
                // Wrapped in a QByteArray to compare the characters; == on two plain char pointers
                // would compare addresses.
                const bool separator = QByteArray(row.text) == "-";
                QCOMPARE(item->isSeparator(), separator);
                if (!separator) {
                    // Decoded as UTF-8 because some texts hold an ellipsis character, which
                    // Latin-1 decoding would turn into three wrong characters.
                    QCOMPARE(item->text(), QString::fromUtf8(row.text));
                    QCOMPARE(item->shortcut(), row.shortcut);
                }
            }
        }
        // Qt uses the roles on macOS to move these items to the application menu, so they are
        // checked apart from the visible text.
        QCOMPARE(MenuBar::item(bar, "FileQuit")->menuRole(), QAction::QuitRole);
        QCOMPARE(MenuBar::item(bar, "HelpAbout")->menuRole(), QAction::AboutRole);
    }

    void windowHandlersAreBoundToItsOwnBar()
    {
        // The name is also the failure message, so a failing run says which item is disabled.
        // Editing items such as EditCopy are not listed, as they are enabled even without a
        // window's handlers, which the second bar below shows.
        for (const char *name : {"FileOpen",
                                 "FileOpenA",
                                 "FileOpenB",
                                 "FileCompareFolders",
                                 "FileSwapPanes",
                                 "FileReload",
                                 "FileClose",
                                 "HelpAbout",
                                 "HelpHelp",
                                 "HelpLicense",
                                 "ViewLineMarks",
                                 "ViewCharacterMarks",
                                 "ViewLineNumbers",
                                 "ViewFixedWidthFont",
                                 "ViewScrollTogether",
                                 "GoNextDifference",
                                 "GoPreviousDifference",
                                 "GoTop",
                                 "GoBottom",
                                 "GoNextFile",
                                 "GoPreviousFile",
                                 "GoLine",
                                 "EditFind",
                                 "EditFindNext",
                                 "EditFindPrevious",
                                 "ViewIgnoreAllSpace",
                                 "ViewIgnoreSpaceChange",
                                 "ViewIgnoreTrailingSpace",
                                 "ViewIgnoreCase",
                                 "ViewIgnoreBlankLines"})
            QVERIFY2(MenuBar::item(win->menuBar(), name)->isEnabled(), name);

        // A window with no handlers gets the same bar with those items disabled.
        QWidget other;
        QMenuBar *bar = MenuBar::buildFor(&other, {}, [] {});
        QVERIFY(!MenuBar::item(bar, "HelpAbout")->isEnabled());
        QVERIFY(!MenuBar::item(bar, "ViewLineNumbers")->isEnabled());
        // Needs no handler from the window, unlike the two items above.
        QVERIFY(MenuBar::item(bar, "EditCopy")->isEnabled());

        // An item the window keeps itself takes its row, with the row's text and keys, and keeps
        // its mark.
        auto *own = new QAction;
        // The action gets neither text nor shortcut here, so the values compared below can only
        // have come from the row. Its mark is left off.
        own->setCheckable(true);
        QMenuBar *withOwn =
            MenuBar::buildFor(&other, {}, [] {}, {{QStringLiteral("ViewLineMarks"), own}});
        // Compares pointers: the bar must hold this very action and not a copy of it.
        QCOMPARE(MenuBar::item(withOwn, "ViewLineMarks"), own);
        QCOMPARE(own->text(), QStringLiteral("Marked &Lines"));
        QCOMPARE(own->shortcut(), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M));
        // The mark was off before the build and must still be off, so filling in the row may not
        // set it. ViewLineNumbers, which the bar makes itself, does start out checked.
        QVERIFY(!own->isChecked());
        QVERIFY(MenuBar::item(withOwn, "ViewLineNumbers")->isChecked());
    }

    // Runs select all, delete, undo and redo through the menu on one pane. Each step relies on the
    // state that the one before it left.
    void editItemsActOnTheFocusedPane()
    {
        // A widget gets the keyboard focus only in an active window, so the test waits for
        // activation before it calls setFocus; otherwise the Edit items might find no focused
        // pane.
        win->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(win));
        TextPane *pane = win->pane(1);
        pane->setFocus();
        const QString before = pane->text();
        // trigger() runs the action without opening the menu, so the focus stays in the pane.
        MenuBar::item(win->menuBar(), "EditSelectAll")->trigger();
        MenuBar::item(win->menuBar(), "EditClear")->trigger();
        QCOMPARE(pane->text(), QString());
        MenuBar::item(win->menuBar(), "EditUndo")->trigger();
        // A single undo has to bring back the whole text, so the deletion must count as one step.
        QCOMPARE(pane->text(), before);
        MenuBar::item(win->menuBar(), "EditRedo")->trigger();
        QCOMPARE(pane->text(), QString());
        // The other pane still has its text, which shows that the items reached only the focused
        // one.
        QCOMPARE(win->pane(0)->text().isEmpty(), false);
    }
};

TANDOR_TEST_MAIN(MenusTest)
#include "tst_menus.moc"
