#include "compare_window/DiffWin.h"

#include "compare_window/BevelMenuButton.h"
#include "compare_window/DiffCanvas.h"
#include "compare_window/EdgeLocks.h"
#include "compare_window/FilledRect.h"
#include "compare_window/TextPane.h"

#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>

#include <algorithm>

// Shares the content width between the panes around the fixed-width canvas, with a 20-pixel margin
// on each side. Example: at width 672 each pane is 286 wide, the canvas stands at 306 and pane B at
// 366. Vertical positions are the edge locks' business.
void DiffWin::adjustSize()
{
    const int W = centralWidget()->width();
    const int b = static_cast<int>((W - diffCanvas->width() - 40) / 2.0);
    // An encoding button has no width left below content width 304; it then shows nothing.
    const int menuWidth = std::max(0, b - 102);

    txtBox[0]->resize(b, txtBox[0]->height());
    titleBack[0]->resize(b, titleBack[0]->height());
    titleBox[0]->resize(b - 2, titleBox[0]->height());
    TEBmenu[0]->resize(menuWidth, TEBmenu[0]->height());

    const int canvasLeft = locks->contentRect(txtBox[0]).left() + b;
    locks->setContentLeft(diffCanvas, canvasLeft);

    const int x = canvasLeft + diffCanvas->width();
    locks->setContentLeft(txtBox[1], x);
    txtBox[1]->resize(b, txtBox[1]->height());
    locks->setContentLeft(titleBack[1], x);
    titleBack[1]->resize(b, titleBack[1]->height());
    titleBox[1]->resize(b - 2, titleBox[1]->height());
    TEBmenu[1]->resize(menuWidth, TEBmenu[1]->height());

    locks->setContentLeft(BtnsBack, canvasLeft - 32);
    locks->setContentLeft(SameFilm, locks->contentRect(BtnsBack).left() - 1);

    updateDiffCanvas();
}

void DiffWin::Event_Resizing()
{
    adjustSize();
}

void DiffWin::Event_Resized()
{
    adjustSize();
}

// Every resize event is one step of a (possibly live) resize: the locks and adjustSize follow it at
// once; when no further step has come for a moment, the size change counts as complete.
void DiffWin::resizeEvent(QResizeEvent *e)
{
    QMainWindow::resizeEvent(e);
    if (!locks)
        return;
    locks->apply();
    Event_Resizing();
    if (!resizeSettled) {
        resizeSettled = new QTimer(this);
        resizeSettled->setSingleShot(true);
        resizeSettled->setInterval(200);
        connect(resizeSettled, &QTimer::timeout, this, &DiffWin::Event_Resized);
    }
    resizeSettled->start();
}
