#include "compare_window/DiffWin.h"

#include "compare_window/DifferenceCounter.h"
#include "compare_window/TextPane.h"
#include "files/DragItem.h"
#include "files/DropRouter.h"
#include "widgets/WindowHost.h"

#include <QDebug>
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
// The second file is read while the first loads (readAhead), and goes into its pane after the
// first.
void DiffWin::dropFiles(DragItem &item, int index)
{
    if (!item.carriesFile())
        return;
    Q_EMIT filesDropped();
    const int p = index;
    const int q = 1 - index;
    const QPointer<DiffWin> self(this);
    // The first text is not compared with the other pane's old one while the second loads.
    const std::shared_ptr<void> hold = holdComparison();
    DragItem second = item;
    if (second.next() && second.carriesFile())
        readAhead(second.file(), q, item.file());
    const QString problem = loadFile(item.file(), p);
    if (!problem.isEmpty())
        qWarning().noquote() << QStringLiteral("tandor: %1").arg(problem);
    if (!self || m_host.isQuitting())
        return;
    if (item.next() && item.carriesFile()) {
        const QString second = loadFile(item.file(), q);
        if (!second.isEmpty())
            qWarning().noquote() << QStringLiteral("tandor: %1").arg(second);
    }
}

void DiffWin::showBytes(int index, const QByteArray &bytes, const QString &name,
                        const QString &note)
{
    if (index < 0 || index > 1)
        return;
    const size_t i = static_cast<size_t>(index);
    const QPointer<DiffWin> self(this);
    m_fileBytes[i] = bytes;
    showInChosenEncoding(index);
    if (!self)
        return;
    m_titleSources[i] = {QString(), name, note, QString(), QString()};
    m_diskWatch->forget(index);
    showTitles(index);
    keepPaneState(index);
}

void DiffWin::showAwaited(const QString &source)
{
    m_counter->setAwaited(source);
    showCount();
}

} // namespace Tandor
