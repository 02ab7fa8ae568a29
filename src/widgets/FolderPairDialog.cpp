/*
 * Asks for two folders in turn by chaining callbacks: each dialog opens without blocking, and its
 * answer starts the next step. Cancelling either one emits no fileSelected, so the chain stops
 * there and the caller's callback never runs.
 */
#include "widgets/FolderPairDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QWidget>

namespace Tandor {

namespace {

void askOne(QWidget *parent, int side, const QString &start,
            std::function<void(const QString &)> chosen)
{
    const QChar letter = side == 0 ? QLatin1Char('A') : QLatin1Char('B');
    auto *dialog =
        new QFileDialog(parent, QStringLiteral("Compare Folders: Folder %1").arg(letter), start);
    dialog->setObjectName(QStringLiteral("folderDialog%1").arg(letter));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::Directory);
    dialog->setOption(QFileDialog::ShowDirsOnly);
    // With the parent as context, both the connection and the queued call lapse if it is destroyed
    // first.
    QObject::connect(dialog, &QFileDialog::fileSelected, parent,
                     [parent, chosen = std::move(chosen)](const QString &folder) {
                         // The next question waits until this dialog has closed.
                         QMetaObject::invokeMethod(
                             parent, [chosen, folder] { chosen(folder); }, Qt::QueuedConnection);
                     });
    dialog->open();
}

} // namespace

void FolderPairDialog::ask(QWidget *parent, const QString &startFolder, Chosen chosen)
{
    askOne(parent, 0, startFolder, [parent, chosen = std::move(chosen)](const QString &a) {
        // The second dialog starts beside the first choice: after /work/left it opens in /work.
        askOne(parent, 1, QFileInfo(a).absolutePath(),
               [chosen, a](const QString &b) { chosen(a, b); });
    });
}

} // namespace Tandor
