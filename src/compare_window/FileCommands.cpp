#include "compare_window/FileCommands.h"

#include "compare_window/PaneLoading.h"
#include "compare_window/TextPane.h"
#include "files/DragItem.h"
#include "files/DropRouter.h"
#include "widgets/FolderPairDialog.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QPointer>

#include <algorithm>
#include <memory>

namespace Tandor {

namespace {

void warnOf(const QString &problem)
{
    if (!problem.isEmpty())
        qWarning().noquote() << QStringLiteral("tandor: %1").arg(problem);
}

} // namespace

FileCommands::FileCommands(QWidget &window, std::array<TextPane *, 2> panes, PaneLoading &loading,
                           QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_panes(panes)
    , m_loading(loading)
{
    takeDrops();
}

// Files dropped on a pane come through the pane's own signal; those dropped anywhere else in the
// window (the background, the titles, the buttons, the strip, the menu bar) are caught on their
// way by a DropRouter and act as a drop on the background, which goes to pane A.
void FileCommands::takeDrops()
{
    auto *router = new DropRouter([this](const QMimeData *mime) { dropLater(mime, 0); }, this);
    router->watch(&m_window);
    const QList<QWidget *> controls = m_window.findChildren<QWidget *>();
    for (QWidget *control : controls) {
        const bool inPane = std::any_of(m_panes.begin(), m_panes.end(), [control](TextPane *pane) {
            return control == pane || pane->isAncestorOf(control);
        });
        if (!inPane && !control->isWindow())
            router->watch(control);
    }
    for (TextPane *pane : m_panes) {
        connect(
            pane, &TextPane::filesDropped, this,
            [this](TextPane *target, const QMimeData *mime) { dropLater(mime, target->index()); });
    }
}

// The drag's data lasts only as long as its drop event, so its files are taken at once; they are
// loaded once the event has been delivered, since a load runs the event loop, and the platform's
// drag machinery must not be entered again, nor the window closed under it, while it still
// delivers the drop.
void FileCommands::dropLater(const QMimeData *mime, int index)
{
    DragItem item(mime);
    const QStringList files = droppedFiles(item);
    QMetaObject::invokeMethod(
        this, [this, files, index] { openDropped(files, index); }, Qt::QueuedConnection);
}

// Each load runs the event loop: the window, and this with it, may be gone when it returns, or
// the program may be ending.
void FileCommands::openPair(const QStringList &files, int index)
{
    if (files.isEmpty() || index < 0 || index > 1)
        return;
    Q_EMIT filesOpening();
    const QPointer<FileCommands> self(this);
    // The first text is not compared with the other pane's old one while the second loads.
    const std::shared_ptr<void> hold = m_loading.holdComparison();
    const qsizetype count = std::min<qsizetype>(files.size(), 2);
    if (count == 2)
        m_loading.readAhead(files[1], 1 - index, files[0]);
    for (qsizetype k = 0; k < count; ++k) {
        warnOf(m_loading.loadFile(files[k], k == 0 ? index : 1 - index));
        if (!self || m_loading.isQuitting())
            return;
    }
}

void FileCommands::drop(DragItem &item, int index)
{
    openDropped(droppedFiles(item), index);
}

void FileCommands::openDropped(const QStringList &files, int index)
{
    if (files.size() == 2 && QFileInfo(files[0]).isDir() && QFileInfo(files[1]).isDir()) {
        Q_EMIT foldersChosen(files[0], files[1]);
        return;
    }
    openPair(files, index);
}

// Items beyond the second are not looked at; a second item that carries no file is skipped.
QStringList FileCommands::droppedFiles(DragItem item)
{
    QStringList files;
    if (!item.carriesFile())
        return files;
    files.append(item.file());
    if (item.next() && item.carriesFile())
        files.append(item.file());
    return files;
}

// The dialog does not block: what it gives is loaded once it has closed (a load runs the event
// loop).
void FileCommands::askForFiles(int index)
{
    const bool pair = index < 0;
    const QString caption = pair ? QStringLiteral("Open Texts (the first to A, the second to B)")
                                 : QStringLiteral("Open Text %1").arg(index == 0 ? 'A' : 'B');
    auto *dialog = new QFileDialog(&m_window, caption, dialogFolder(std::max(index, 0)));
    dialog->setObjectName(QStringLiteral("openDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(pair ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::filesSelected, this, [this, index](const QStringList &files) {
        QMetaObject::invokeMethod(
            this, [this, files, index] { openPair(files, std::max(index, 0)); },
            Qt::QueuedConnection);
    });
    dialog->open();
}

void FileCommands::askForFolders()
{
    FolderPairDialog::ask(&m_window, dialogFolder(0), [this](const QString &a, const QString &b) {
        Q_EMIT foldersChosen(a, b);
    });
}

// The folder of the pane's file, else of the other pane's, else the current folder.
QString FileCommands::dialogFolder(int index) const
{
    for (int i : {index, 1 - index}) {
        const QString path = m_loading.paneFile(i);
        if (!path.isEmpty())
            return QFileInfo(path).absolutePath();
    }
    return QDir::currentPath();
}

void FileCommands::swapPanes()
{
    if (!m_loading.isComparisonHeld())
        m_loading.swapPaneContents();
}

void FileCommands::reload(int index)
{
    if (index < 0 || index > 1)
        return;
    const QString path = m_loading.paneFile(index);
    if (path.isEmpty())
        return;
    TextPane *pane = m_panes[static_cast<size_t>(index)];
    const int top = pane->topLine();
    const QPointer<FileCommands> self(this);
    warnOf(m_loading.loadFile(path, index));
    if (self)
        pane->setTopLine(top);
}

void FileCommands::reloadBoth()
{
    const QPointer<FileCommands> self(this);
    const std::shared_ptr<void> hold = m_loading.holdComparison();
    for (int i : {0, 1}) {
        reload(i);
        if (!self || m_loading.isQuitting())
            return;
    }
}

} // namespace Tandor
