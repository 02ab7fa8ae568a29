#include "compare_window/DiffWin.h"

#include "compare_window/FindBar.h"
#include "compare_window/FocusedPane.h"
#include "compare_window/TextPane.h"

namespace Tandor {

// Each pane has a find bar of its own; Find acts on the pane that has the focus (its bar's field
// counts as the pane), else on the one that last had it.
void DiffWin::setUpFind()
{
    for (size_t i = 0; i < 2; ++i)
        m_findBars[i] = new FindBar(*m_panes[i]);
}

void DiffWin::openFind()
{
    m_findBars[size_t(m_focusedPane->index())]->open();
}

void DiffWin::findNext()
{
    m_findBars[size_t(m_focusedPane->index())]->findNext();
}

void DiffWin::findPrevious()
{
    m_findBars[size_t(m_focusedPane->index())]->findPrevious();
}

} // namespace Tandor
