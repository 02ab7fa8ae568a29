#include "app/App.h"

#include "app/globals.h"
#include "compare_window/DiffWin.h"
#include "compare_window/ModeTimer.h"

// The first two files of a batch fill pane A and pane B; the rest of the batch is ignored. A batch
// ends when Timer3 fires (5000 ms after the last request) or when the window stops being active.
void App::Event_OpenDocument(const QString &file)
{
    if (isQuitting())
        return;
    DiffWin *win = DiffWin::instance();
    if (!win)
        return;
    win->timer(3)->setMode(ModeTimer::Single);
    if (globals::fCount >= 2)
        return;
    // The slot is taken before the load: loading runs the event loop, and a request that arrives
    // meanwhile belongs in the next slot. The slot is used up even when nothing loads.
    const int index = globals::fCount;
    ++globals::fCount;
    win->setTextBox(file, index, win->pane(index), win->title(index));
}
