#include "compare_window/DiffWin.h"

void DiffWin::setTextBox(const QString &, int, TextPane *, QLineEdit *) {}
