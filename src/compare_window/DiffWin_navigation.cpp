#include "compare_window/DiffWin.h"

#include "compare_window/TextPane.h"

#include <cstddef>

// The buttons and the wheel over the strip only set the panes' top lines; the poll of Timer1 sees
// the new positions and redraws the strip.

namespace {

// Lines shown above the first line of a difference when the buttons scroll to it.
int contextLines(const TextPane *left)
{
    return static_cast<int>(left->paneHeight() / 40.0);
}

} // namespace

// To the first difference that starts below the current view by more than the context. A
// difference the panes already stand at is passed over; after the last one, the last again.
void DiffWin::NextBtn_Action()
{
    const int context = contextLines(txtBox[0]);
    const int current = txtBox[0]->topLine();
    if (topsA.empty()) {
        const int end = txtBox[0]->textLength();
        txtBox[0]->setTopLine(end);
        txtBox[1]->setTopLine(end);
        return;
    }
    std::size_t i = 0;
    while (i < topsA.size() && !(topsA[i] - context > current))
        ++i;
    if (i == topsA.size())
        i = topsA.size() - 1;
    txtBox[0]->setTopLine(topsA[i] - context);
    txtBox[1]->setTopLine(topsB[i] - context);
}

// To the last difference that starts above the current view by more than the context; before the
// first one, the first again.
void DiffWin::PrevBtn_Action()
{
    const int context = contextLines(txtBox[0]);
    const int current = txtBox[0]->topLine();
    if (topsA.empty()) {
        txtBox[0]->setTopLine(0);
        txtBox[1]->setTopLine(0);
        return;
    }
    std::size_t k = topsA.size();
    while (k > 0 && !(topsA[k - 1] - context < current))
        --k;
    k = k > 0 ? k - 1 : 0;
    txtBox[0]->setTopLine(topsA[k] - context);
    txtBox[1]->setTopLine(topsB[k] - context);
}

void DiffWin::TopBtn_Action()
{
    txtBox[0]->setTopLine(0);
    txtBox[1]->setTopLine(0);
}

// The length of each pane's own text is never smaller than its last line index, so each pane shows
// the end of its own text.
void DiffWin::BtmBtn_Action()
{
    for (TextPane *pane : txtBox)
        pane->setTopLine(pane->textLength());
}

// Both panes move by the wheel's vertical turn in lines; the event is left unconsumed.
bool DiffWin::diffCanvas_MouseWheel(int, int, int, int deltaY)
{
    for (TextPane *pane : txtBox)
        pane->setTopLine(pane->topLine() + deltaY);
    return false;
}
