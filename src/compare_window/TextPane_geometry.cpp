#include "compare_window/TextPane.h"

int TextPane::lineStart(int) const { return 0; }
int TextPane::charAtPoint(int, int) const { return 0; }
