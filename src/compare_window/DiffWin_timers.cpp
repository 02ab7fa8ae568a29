#include "compare_window/DiffWin.h"

void DiffWin::txtBox_TextChange(int) {}
void DiffWin::Timer1_Action() {}
void DiffWin::Timer2_Action() {}
