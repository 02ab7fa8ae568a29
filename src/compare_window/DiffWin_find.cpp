#include "compare_window/DiffWin.h"

#include "compare_window/FindBar.h"
#include "compare_window/TextPane.h"

#include <QApplication>

namespace Tandor {

// Each pane has a find bar of its own; Find acts on the pane that has the focus (its bar's field
// counts as the pane), else on the one that last had it.
void DiffWin::setUpFind()
{
    for (size_t i = 0; i < 2; ++i)
        m_findBars[i] = new FindBar(*m_panes[i]);
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        for (int i = 0; i < 2; ++i) {
            if (now && (now == pane(i) || pane(i)->isAncestorOf(now)))
                m_findPane = i;
        }
    });
}

void DiffWin::openFind()
{
    m_findBars[size_t(m_findPane)]->open();
}

void DiffWin::findNext()
{
    m_findBars[size_t(m_findPane)]->findNext();
}

void DiffWin::findPrevious()
{
    m_findBars[size_t(m_findPane)]->findPrevious();
}

} // namespace Tandor
