#include "compare_window/DiffWin.h"

#include "compare_window/ModeTimer.h"
#include "compare_window/TextPane.h"

// Every change of a pane's text holds the poll off and arms Timer2, which lets the poll run again
// half a second later; a burst of typing thus leads to one comparison once it pauses.
void DiffWin::txtBox_TextChange(int)
{
    dirty = true;
    Timer1->setMode(ModeTimer::Off);
    Timer2->setMode(ModeTimer::Single);
}

void DiffWin::Timer2_Action()
{
    Timer1->setMode(ModeTimer::Multiple);
}

// The poll: redraws the strip when a pane has scrolled since the last look, and compares first
// when a text has changed. Does nothing while neither happened.
void DiffWin::Timer1_Action()
{
    const int top0 = txtBox[0]->topLine();
    const int top1 = txtBox[1]->topLine();
    const bool moved = top0 != scrolTop[0] || top1 != scrolTop[1];
    if (!moved && !dirty)
        return;
    if (top0 != scrolTop[0])
        scrolTop[0] = top0;
    if (top1 != scrolTop[1])
        scrolTop[1] = top1;
    if (dirty) {
        dirty = false;
        compare();
    }
    updateDiffCanvas();
}
