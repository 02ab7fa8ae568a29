#include "compare_window/DiffWin.h"

void DiffWin::NextBtn_Action() {}
void DiffWin::PrevBtn_Action() {}
void DiffWin::TopBtn_Action() {}
void DiffWin::BtmBtn_Action() {}
bool DiffWin::diffCanvas_MouseWheel(int, int, int, int) { return false; }
