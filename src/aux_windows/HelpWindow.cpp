#include "aux_windows/HelpWindow.h"

#include "app/LiveWindows.h"

HelpWindow *HelpWindow::instance()
{
    if (HelpWindow *live = findLiveWindow<HelpWindow>())
        return live;
    return new HelpWindow;
}

HelpWindow::HelpWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Manual"));
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::showAndRaise()
{
    show();
    raise();
    activateWindow();
}
