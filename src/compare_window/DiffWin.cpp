#include "compare_window/DiffWin.h"

#include "app/LiveWindows.h"
#include "compare_window/ModeTimer.h"

#include <QCloseEvent>

DiffWin *DiffWin::instance()
{
    if (DiffWin *live = findLiveWindow<DiffWin>())
        return live;
    auto *win = new DiffWin;
    win->show();
    return win;
}

DiffWin::DiffWin(QWidget *parent)
    : QMainWindow(parent)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Text Differences"));
}

DiffWin::~DiffWin() = default;

ModeTimer *DiffWin::timer(int number) const
{
    switch (number) {
    case 1: return Timer1;
    case 2: return Timer2;
    case 3: return Timer3;
    default: return nullptr;
    }
}

void DiffWin::createControls() {}
void DiffWin::Event_Open() {}
bool DiffWin::Event_CancelClose(bool) { return false; }
void DiffWin::Event_Close() {}
bool DiffWin::_HelpLicense_Action() { return true; }
bool DiffWin::_HelpAbout_Action() { return true; }
bool DiffWin::_HelpHelp_Action() { return true; }
bool DiffWin::_FileClose_Action() { return true; }
void DiffWin::WinBack_Open() {}
void DiffWin::txtBox_Open(int) {}
bool DiffWin::event(QEvent *e) { return QMainWindow::event(e); }
void DiffWin::closeEvent(QCloseEvent *e) { QMainWindow::closeEvent(e); }
