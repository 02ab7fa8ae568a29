#include "compare_window/DiffWin.h"

void DiffWin::WinBack_DropObject(DragItem &) {}
void DiffWin::txtBox_DropObject(int, DragItem &) {}
void DiffWin::respondDrop(DragItem &, int) {}
void DiffWin::Timer3_Action() {}
void DiffWin::Event_Deactivate() {}
