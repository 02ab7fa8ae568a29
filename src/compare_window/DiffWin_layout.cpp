#include "compare_window/DiffWin.h"

#include "compare_window/ConnectorStrip.h"
#include "compare_window/SameTextsBanner.h"
#include "compare_window/TextPane.h"
#include "widgets/BevelMenuButton.h"
#include "widgets/EdgeLocks.h"
#include "widgets/FilledRect.h"

#include <QLineEdit>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

namespace Tandor {

// Shares the content width between the panes around the fixed-width canvas, with a 20-pixel margin
// on each side. Example: at width 672 each pane is 286 wide, the canvas stands at 306 and pane B at
// 366. Vertical positions are the edge locks' business.
void DiffWin::shareWidth()
{
    const int W = centralWidget()->width();
    const int b = static_cast<int>((W - m_strip->width() - 40) / 2.0);
    // An encoding button has no width left below content width 304; it then shows nothing.
    const int menuWidth = std::max(0, b - 102);

    m_panes[0]->resize(b, m_panes[0]->height());
    m_titleFrames[0]->resize(b, m_titleFrames[0]->height());
    m_titles[0]->resize(b - 2, m_titles[0]->height());
    m_encodingButtons[0]->resize(menuWidth, m_encodingButtons[0]->height());

    const int canvasLeft = m_locks->contentRect(m_panes[0]).left() + b;
    m_locks->setContentLeft(m_strip, canvasLeft);

    const int x = canvasLeft + m_strip->width();
    m_locks->setContentLeft(m_panes[1], x);
    m_panes[1]->resize(b, m_panes[1]->height());
    m_locks->setContentLeft(m_titleFrames[1], x);
    m_titleFrames[1]->resize(b, m_titleFrames[1]->height());
    m_titles[1]->resize(b - 2, m_titles[1]->height());
    m_encodingButtons[1]->resize(menuWidth, m_encodingButtons[1]->height());

    m_locks->setContentLeft(m_navigationFrame, canvasLeft - 32);
    m_sameTexts->setLeft(m_locks->contentRect(m_navigationFrame).left() - 1);

    updateStrip();
}

// Every resize event is one step of a (possibly live) resize: the edge locks and shareWidth follow
// it at once; when no further step has come for a moment, the size change counts as complete.
void DiffWin::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    if (!m_locks)
        return;
    m_locks->apply();
    shareWidth();
    if (!m_resizeSettled) {
        m_resizeSettled = new QTimer(this);
        m_resizeSettled->setSingleShot(true);
        m_resizeSettled->setInterval(200);
        connect(m_resizeSettled, &QTimer::timeout, this, &DiffWin::shareWidth);
    }
    m_resizeSettled->start();
}

} // namespace Tandor
