#include "compare_window/DiffWin.h"

#include "compare_window/ConnectorStrip.h"
#include "compare_window/PaneMarks.h"
#include "compare_window/TextPane.h"
#include "compare_window/ViewOptions.h"

namespace Tandor {

namespace {

// The View menu's check item of each mark.
ViewOptions::Item itemOf(DiffWin::Mark mark)
{
    switch (mark) {
    case DiffWin::Mark::Lines: return ViewOptions::Item::LineMarks;
    case DiffWin::Mark::Characters: return ViewOptions::Item::CharacterMarks;
    case DiffWin::Mark::LineNumbers: return ViewOptions::Item::LineNumbers;
    }
    return ViewOptions::Item::LineMarks;
}

} // namespace

void DiffWin::setMarkShown(Mark mark, bool shown)
{
    m_marksShown[static_cast<size_t>(mark)] = shown;
    m_viewOptions->setChecked(itemOf(mark), shown);

    if (mark == Mark::LineNumbers) {
        for (TextPane *pane : m_panes)
            pane->setLineNumbersShown(shown);
        return;
    }
    m_paneMarks->setShown(markShown(Mark::Lines), markShown(Mark::Characters));
    if (mark == Mark::Lines) {
        m_strip->setCurrentDifference(shown ? currentDifference() : -1);
        updateStrip();
    }
}

void DiffWin::toggleMark(Mark mark)
{
    setMarkShown(mark, !markShown(mark));
}

// Follows currentDifferenceChanged. The strip is drawn again at once: moving to a difference the
// panes already show changes no top line, so the poll would not redraw it.
void DiffWin::showCurrentDifference(int index)
{
    m_paneMarks->setCurrentDifference(index);
    m_strip->setCurrentDifference(markShown(Mark::Lines) ? index : -1);
    updateStrip();
}

} // namespace Tandor
