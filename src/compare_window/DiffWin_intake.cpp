#include "compare_window/DiffWin.h"

#include "compare_window/TextPane.h"
#include "files/DragItem.h"
#include "files/DropRouter.h"
#include "widgets/WindowHost.h"

#include <QLineEdit>
#include <QMimeData>
#include <QPointer>

#include <algorithm>

namespace Tandor {

// Files dropped on a pane go to that pane's handler; files dropped anywhere else in the window
// (the background, the titles, the buttons, the strip, the menu bar) act as a drop on m_background.
void DiffWin::setUpIntake()
{
    auto *router = new DropRouter(
        [this](const QMimeData *mime) {
            DragItem item(mime);
            dropFiles(item, 0);
        },
        this);
    router->watch(this);
    const QList<QWidget *> controls = findChildren<QWidget *>();
    for (QWidget *control : controls) {
        const bool inPane = std::any_of(m_panes.begin(), m_panes.end(), [control](TextPane *pane) {
            return pane && (control == pane || pane->isAncestorOf(control));
        });
        if (!inPane && !control->isWindow())
            router->watch(control);
    }
    for (TextPane *pane : m_panes) {
        connect(pane, &TextPane::filesDropped, this,
                [this](TextPane *target, const QMimeData *mime) {
                    DragItem item(mime);
                    dropFiles(item, target->index());
                });
    }
}

// The first file goes to pane `index`, the second to the other pane; further items are ignored.
// The first file is read completely before the second.
void DiffWin::dropFiles(DragItem &item, int index)
{
    if (!item.carriesFile())
        return;
    Q_EMIT filesDropped();
    const int p = index;
    const int q = 1 - index;
    const QPointer<DiffWin> self(this);
    loadFile(item.file(), p);
    if (!self || m_host.isQuitting())
        return;
    if (item.next() && item.carriesFile())
        loadFile(item.file(), q);
}

void DiffWin::showBytes(int index, const QByteArray &bytes, const QString &name)
{
    if (index < 0 || index > 1)
        return;
    m_fileBytes[static_cast<size_t>(index)] = bytes;
    showInChosenEncoding(index);
    QLineEdit *titleArea = m_titles[static_cast<size_t>(index)];
    titleArea->setText(name);
    titleArea->setCursorPosition(0);
}

} // namespace Tandor
