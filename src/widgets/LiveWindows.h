#pragma once

#include <QApplication>
#include <QWidget>

namespace Tandor {

// Looks through the application's live top-level windows for one of class T. A window is live from
// its construction until it is closed (the program's windows delete themselves on close); a hidden
// window is still live and is found with its state.
template<typename T> T *findLiveWindow()
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        if (T *t = qobject_cast<T *>(w))
            return t;
    }
    return nullptr;
}

} // namespace Tandor
