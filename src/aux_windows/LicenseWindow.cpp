/*
 * Gives callers the live window or, failing that, a new one, and brings it to the front on
 * request.
 */
#include "aux_windows/LicenseWindow.h"

#include "app/LiveWindows.h"

LicenseWindow *LicenseWindow::instance()
{
    if (LicenseWindow *live = findLiveWindow<LicenseWindow>())
        return live;
    return new LicenseWindow;
}

LicenseWindow::LicenseWindow(QWidget *parent)
    : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Copyright"));
}

LicenseWindow::~LicenseWindow() = default;

void LicenseWindow::showAndRaise()
{
    // The window is shown first, because raising and activating are meant for a visible window.
    show();
    raise();
    activateWindow();
}
