#include "compare_window/DiffWin.h"

void DiffWin::TEBmenu_Open(int) {}
void DiffWin::TEBmenu_Action(int) {}
void DiffWin::setTxEnc(int) {}
