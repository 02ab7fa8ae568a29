#include "aux_windows/AboutWindow.h"

#include "app/LiveWindows.h"

AboutWindow *AboutWindow::instance()
{
    if (AboutWindow *live = findLiveWindow<AboutWindow>())
        return live;
    return new AboutWindow;
}

AboutWindow::AboutWindow(QWidget *parent)
    : QDialog(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("About Tandor"));
}

AboutWindow::~AboutWindow() = default;

void AboutWindow::showModal()
{
    exec();
}
