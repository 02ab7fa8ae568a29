#include "compare_window/DiffWin.h"

void DiffWin::updateDiffCanvas() {}
