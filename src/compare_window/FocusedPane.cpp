#include "compare_window/FocusedPane.h"

#include "compare_window/TextPane.h"

#include <QApplication>

namespace Tandor {

FocusedPane::FocusedPane(std::array<TextPane *, 2> panes, QObject *parent)
    : QObject(parent)
    , m_panes(panes)
{
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
        if (const int pane = paneOf(now); pane >= 0)
            m_index = pane;
    });
}

// The focus widget is asked as well, for a focus set while the window was not active (which
// tells no one).
int FocusedPane::index() const
{
    const int now = paneOf(QApplication::focusWidget());
    return now >= 0 ? now : m_index;
}

int FocusedPane::paneOf(const QWidget *widget) const
{
    for (int i = 0; i < 2; ++i) {
        const TextPane *pane = m_panes[size_t(i)];
        if (widget && (widget == pane || pane->isAncestorOf(widget)))
            return i;
    }
    return -1;
}

} // namespace Tandor
