#include "compare_window/DiffWin.h"

#include "compare_window/TextPane.h"
#include "widgets/BevelMenuButton.h"
#include "widgets/FolderPairDialog.h"
#include "widgets/WindowHost.h"

#include <QDebug>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace Tandor {

namespace {

std::function<bool()> handled(std::function<void()> action)
{
    return [action] {
        action();
        return true;
    };
}

void warnOf(const QString &problem)
{
    if (!problem.isEmpty())
        qWarning().noquote() << QStringLiteral("tandor: %1").arg(problem);
}

} // namespace

std::map<QString, std::function<bool()>>
DiffWin::withFileHandlers(std::map<QString, std::function<bool()>> handlers)
{
    handlers.emplace(QStringLiteral("FileOpen"), handled([this] { askForFiles(-1); }));
    handlers.emplace(QStringLiteral("FileOpenA"), handled([this] { askForFiles(0); }));
    handlers.emplace(QStringLiteral("FileOpenB"), handled([this] { askForFiles(1); }));
    handlers.emplace(QStringLiteral("FileCompareFolders"), handled([this] {
                         FolderPairDialog::ask(this, dialogFolder(0),
                                               [this](const QString &a, const QString &b) {
                                                   m_host.compareFolders(a, b);
                                               });
                     }));
    handlers.emplace(QStringLiteral("FileSwapPanes"), handled([this] { swapPanes(); }));
    handlers.emplace(QStringLiteral("FileReload"), handled([this] { reloadFiles(); }));
    handlers.emplace(QStringLiteral("ViewFixedWidthFont"),
                     handled([this] { setFixedWidthFont(!m_fixedWidthFont); }));
    return handlers;
}

// The dialog is window-modal and does not block: what it gives is loaded once it has closed, as a
// drop is (a load runs the event loop).
void DiffWin::askForFiles(int index)
{
    const bool pair = index < 0;
    const QString caption = pair ? QStringLiteral("Open Texts (the first to A, the second to B)")
                                 : QStringLiteral("Open Text %1").arg(index == 0 ? 'A' : 'B');
    auto *dialog = new QFileDialog(this, caption, dialogFolder(std::max(index, 0)));
    dialog->setObjectName(QStringLiteral("openDialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(pair ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    connect(dialog, &QFileDialog::filesSelected, this, [this, index](const QStringList &files) {
        QMetaObject::invokeMethod(
            this, [this, files, index] { openFiles(files, std::max(index, 0)); },
            Qt::QueuedConnection);
    });
    dialog->open();
}

// The folder of the pane's file, else of the other pane's, else the current folder.
QString DiffWin::dialogFolder(int index) const
{
    for (int i : {index, 1 - index}) {
        const QString &path = m_titleSources[static_cast<size_t>(i)].path;
        if (!path.isEmpty())
            return QFileInfo(path).absolutePath();
    }
    return QDir::currentPath();
}

// As dropFiles: the first file is read completely before the second, and the texts are compared
// once both are in.
void DiffWin::openFiles(const QStringList &files, int index)
{
    if (files.isEmpty() || index < 0 || index > 1)
        return;
    Q_EMIT filesDropped();
    const QPointer<DiffWin> self(this);
    const std::shared_ptr<void> hold = holdComparison();
    const qsizetype count = std::min<qsizetype>(files.size(), 2);
    if (count == 2)
        readAhead(files[1], 1 - index, files[0]);
    for (qsizetype k = 0; k < count; ++k) {
        warnOf(loadFile(files[k], k == 0 ? index : 1 - index));
        if (!self || m_host.isQuitting())
            return;
    }
}

// The stores are exchanged as they are (their chunks shared, not copied), edits included; each
// text keeps its top line. A text still coming in would land in the pane it was meant for, so
// nothing is exchanged meanwhile.
void DiffWin::swapPanes()
{
    if (isComparisonHeld())
        return;
    const std::array<int, 2> tops{m_panes[0]->topLine(), m_panes[1]->topLine()};
    const std::array<TextStore, 2> texts{m_panes[0]->store(), m_panes[1]->store()};
    std::swap(m_fileBytes[0], m_fileBytes[1]);
    std::swap(m_chosenEncodings[0], m_chosenEncodings[1]);
    std::swap(m_titleSources[0], m_titleSources[1]);
    const std::array<QString, 2> titles{m_titles[0]->text(), m_titles[1]->text()};
    const std::array<QString, 2> tips{m_titles[0]->toolTip(), m_titles[1]->toolTip()};
    for (size_t i = 0; i < 2; ++i) {
        const size_t other = 1 - i;
        BevelMenuButton *button = m_encodingButtons[i];
        button->setMenuValue(m_chosenEncodings[i]);
        button->setCaption(button->rowText(m_chosenEncodings[i]));
        m_titles[i]->setText(titles[other]);
        m_titles[i]->setToolTip(tips[other]);
        m_titles[i]->setCursorPosition(0);
        setPaneFont(static_cast<int>(i));
        m_panes[i]->setStore(texts[other]);
        m_panes[i]->setTopLine(tops[other]);
    }
    m_diskWatch->swapPanes();
}

void DiffWin::reloadFile(int index)
{
    if (index < 0 || index > 1)
        return;
    const size_t i = static_cast<size_t>(index);
    const QString path = m_titleSources[i].path;
    if (path.isEmpty())
        return;
    const int top = m_panes[i]->topLine();
    const QPointer<DiffWin> self(this);
    warnOf(loadFile(path, index));
    if (self)
        m_panes[i]->setTopLine(top);
}

void DiffWin::reloadFiles()
{
    const QPointer<DiffWin> self(this);
    const std::shared_ptr<void> hold = holdComparison();
    for (int i : {0, 1}) {
        reloadFile(i);
        if (!self || m_host.isQuitting())
            return;
    }
}

} // namespace Tandor
