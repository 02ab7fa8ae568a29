#include "compare_window/DiffWin.h"

int DiffWin::yPosOfLine(TextPane *, int, bool) { return 0; }
