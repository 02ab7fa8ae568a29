#include "compare_window/DiffWin.h"

#include "compare_window/ConnectorStrip.h"
#include "compare_window/PaneMarks.h"
#include "compare_window/TextPane.h"

#include <QAction>
#include <QMenuBar>

namespace Tandor {

namespace {

// The View menu's check item of each mark.
QString itemName(DiffWin::Mark mark)
{
    switch (mark) {
    case DiffWin::Mark::Lines: return QStringLiteral("ViewLineMarks");
    case DiffWin::Mark::Characters: return QStringLiteral("ViewCharacterMarks");
    case DiffWin::Mark::LineNumbers: return QStringLiteral("ViewLineNumbers");
    }
    return {};
}

} // namespace

void DiffWin::setMarkShown(Mark mark, bool shown)
{
    m_marksShown[static_cast<size_t>(mark)] = shown;
    if (QAction *item = m_menuBar ? m_menuBar->findChild<QAction *>(itemName(mark)) : nullptr)
        item->setChecked(shown);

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
