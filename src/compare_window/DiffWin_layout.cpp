#include "compare_window/DiffWin.h"

#include <QResizeEvent>

void DiffWin::adjustSize() {}
void DiffWin::Event_Resizing() {}
void DiffWin::Event_Resized() {}
void DiffWin::resizeEvent(QResizeEvent *e) { QMainWindow::resizeEvent(e); }
