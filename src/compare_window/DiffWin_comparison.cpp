#include "compare_window/DiffWin.h"

void DiffWin::compare() {}
void DiffWin::initTops() {}
