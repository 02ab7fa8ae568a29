#include "compare_window/DiffWin.h"

#include "app/App.h"
#include "app/globals.h"
#include "compare_window/DragItem.h"
#include "compare_window/DropRouter.h"
#include "compare_window/TextPane.h"

#include <QMimeData>
#include <QPointer>

#include <algorithm>

// Files dropped on a pane go to that pane's handler; files dropped anywhere else in the window
// (the background, the titles, the buttons, the strip, the menu bar) act as a drop on WinBack.
void DiffWin::setUpIntake()
{
    auto *router = new DropRouter(
        [this](const QMimeData *mime) {
            DragItem item(mime);
            WinBack_DropObject(item);
        },
        this);
    router->watch(this);
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *control : controls) {
        const bool inPane = std::any_of(txtBox.begin(), txtBox.end(), [control](TextPane *pane) {
            return pane && (control == pane || pane->isAncestorOf(control));
        });
        if (!inPane && !control->isWindow())
            router->watch(control);
    }
    for (TextPane *pane : txtBox) {
        connect(pane, &TextPane::filesDropped, this, [this](TextPane *target, const QMimeData *mime) {
            DragItem item(mime);
            txtBox_DropObject(target->index(), item);
        });
    }
}

void DiffWin::WinBack_DropObject(DragItem &item)
{
    respondDrop(item, 0);
}

void DiffWin::txtBox_DropObject(int index, DragItem &item)
{
    respondDrop(item, index);
}

// The first file goes to pane `index`, the second to the other pane; further items are ignored.
// The first file is read completely before the second.
void DiffWin::respondDrop(DragItem &item, int index)
{
    if (!item.carriesFile())
        return;
    const int p = index;
    const int q = 1 - index;
    const QPointer<DiffWin> self(this);
    setTextBox(item.file(), p, pane(p), title(p));
    if (!self || App::isQuitting())
        return;
    if (item.next() && item.carriesFile())
        setTextBox(item.file(), q, pane(q), title(q));
}

// Both end an open-document batch: the next request fills pane A again.
void DiffWin::Timer3_Action()
{
    globals::fCount = 0;
}

void DiffWin::Event_Deactivate()
{
    globals::fCount = 0;
}
