#include "compare_window/DiffWin.h"

#include "compare_window/FocusedPane.h"
#include "compare_window/GoToLineDialog.h"
#include "compare_window/TextPane.h"

#include <algorithm>

namespace Tandor {

// The Go menu's Next, Previous, Top and Bottom items are the buttons' own steps (bound in the
// constructor); their keys work whichever pane has the focus, since the items belong to the
// window.

void DiffWin::askForLine()
{
    m_goToLinePane = m_focusedPane->index();
    const TextPane *pane = m_panes[size_t(m_goToLinePane)];
    const int caretLine = int(pane->store().lineAt(pane->caret()));
    m_goToLine->ask(m_goToLinePane == 0 ? QStringLiteral("text A") : QStringLiteral("text B"),
                    pane->lineCount(), caretLine + 1);
}

// A line already on screen is not moved; any other goes to the middle of the pane.
void DiffWin::goToLine(int index, int line)
{
    TextPane *pane = m_panes[size_t(index)];
    line = std::clamp(line, 0, pane->lineCount() - 1);
    if (line < pane->topLine() || line >= pane->topLine() + pane->rowsShown())
        pane->setTopLine(line - pane->rowsShown() / 2);
    pane->setCaret(pane->lineStart(line));
    pane->setFocus(Qt::OtherFocusReason);
}

} // namespace Tandor
