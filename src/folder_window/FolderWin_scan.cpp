#include "folder_window/FolderWin.h"

#include "files/LocalPath.h"
#include "folder_window/FolderModel.h"
#include "folder_window/FolderTreeView.h"
#include "folder_window/GitignoreRules.h"
#include "folders/FolderScan.h"

#include <QCheckBox>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>

#include <memory>

namespace Tandor {

using Folders::EntryId;

namespace {

// Rows the scan opens by itself, at most: a few screens' worth, so that a big tree whose every
// folder differs does not lay out a hundred thousand rows while it comes in.
constexpr qint64 autoOpenBudget = 4000;

QString grouped(uint64_t n)
{
    return QLocale(QLocale::English, QLocale::UnitedStates).toString(qulonglong(n));
}

// Folders watched for changes on disk, at most (each costs the system a watch).
constexpr qsizetype watchedFoldersLimit = 1000;

// Ticks come this far apart while the scan runs, so that paint and input run between two.
constexpr int tickInterval = 20;
// What a tick spends putting the scan's findings into its tree, at most; the rest waits for the
// next tick, which then comes at once (after the events waiting), not a whole interval later.
constexpr std::chrono::microseconds takeBudget{3000};
constexpr int backlogTickInterval = 1;

} // namespace

void FolderWin::compareFolders(const QString &a, const QString &b)
{
    Q_EMIT foldersReplaced();
    m_folders = {a, b};
    showTitle();
    startScan();
}

void FolderWin::rescan()
{
    if (!m_folders[0].isEmpty())
        startScan();
}

bool FolderWin::isScanning() const
{
    return m_scan && !m_scan->isFinished();
}

void FolderWin::startScan()
{
    // The model lets go of the old tree before the old scan (its workers stopped and waited
    // for) takes it away.
    m_model->setTree(nullptr);
    m_scan.reset();
    m_tickTimer->stop();
    if (!m_watcher->directories().isEmpty())
        m_watcher->removePaths(m_watcher->directories());
    m_incomplete = false;
    m_changedOnDisk = false;
    m_autoOpenRows = autoOpenBudget;

    Folders::ScanOptions options;
    options.lineRules = m_lineRules;
    // The scan's threads give way to this one, so that paint and input are not kept waiting
    // for a core on a busy machine.
    options.lowerPriority = 5;
    // A folder on one side only is one row, as diff -rq reports it: listing what is below it
    // would double the scan of two releases that moved whole folders, for rows that all read
    // "only in".
    options.descendOnlyIn[0] = false;
    options.descendOnlyIn[1] = false;
    for (const QString &pattern :
         m_excludes->text().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts))
        options.excludes.push_back(LocalPath::toBytes(pattern).toStdString());
    if (m_gitignore->isChecked()) {
        auto rules = std::make_shared<GitignoreRules>(
            std::vector<std::string>{LocalPath::toBytes(m_folders[0]).toStdString(),
                                     LocalPath::toBytes(m_folders[1]).toStdString()});
        options.leaveOut = [rules](const std::string &folder, const std::string &name) {
            return rules->ignores(folder, name);
        };
    }
    m_scan = std::make_unique<Folders::FolderScan>(LocalPath::toBytes(m_folders[0]).toStdString(),
                                                   LocalPath::toBytes(m_folders[1]).toStdString(),
                                                   std::move(options));
    // Called on a worker thread: the tick runs on this one. The scan is ended, and its workers
    // waited for, before the window goes.
    m_scan->setWakeUp([this] {
        QMetaObject::invokeMethod(this, &FolderWin::scheduleTick, Qt::QueuedConnection);
    });
    m_scanClock.start();
    m_scan->start();
    m_model->setTree(&m_scan->tree());
    m_tickTimer->start(tickInterval);
    for (const QString &folder : m_folders)
        m_watcher->addPath(folder);
    showStatus();
}

void FolderWin::stopScan()
{
    if (!isScanning())
        return;
    m_scan->stop();
    // What the workers found before they stopped comes in with the ticks that follow.
    tick();
}

// Ticks are spaced by the timer, so that the view paints and input is taken between two, however
// fast the workers publish.
void FolderWin::scheduleTick()
{
    if (m_scan && (isScanning() || m_scan->hasListingsDue()) && !m_tickTimer->isActive())
        m_tickTimer->start(m_scan->hasBacklog() ? backlogTickInterval : tickInterval);
}

void FolderWin::tick()
{
    m_tickTimer->stop();
    if (!m_scan || (m_scan->isFinished() && !m_scan->hasListingsDue()))
        return;
    const bool wasScanning = isScanning();
    const Folders::ScanChanges changes = m_scan->takeChanges(takeBudget);
    // A folder opened before its listing came (a one-sided folder, listed when the user opens
    // it, or a folder the walk had not reached) is open and empty: rows inserted into an open
    // folder make the view lay out every row again, rows inserted into a closed one cost it
    // nothing, and opening it then lays out only its own rows. So it is closed for the update
    // and opened again after.
    std::vector<EntryId> reopen;
    for (EntryId folder : changes.listed) {
        const QModelIndex index = m_model->shownIndexOf(folder);
        if (index.isValid() && m_view->isExpanded(index)) {
            m_view->collapse(index);
            reopen.push_back(folder);
        }
    }
    m_model->update(changes.listed, changes.decided);
    for (EntryId folder : reopen) {
        const QModelIndex index = m_model->shownIndexOf(folder);
        if (index.isValid())
            m_view->expand(index);
    }
    if (wasScanning)
        openDifferingFolders(changes.decided);
    // The first row is current as soon as there is one, so that the keys act on the tree at once.
    if (!m_view->currentIndex().isValid() && m_model->rowCount() > 0)
        m_view->setCurrentIndex(m_model->index(0, FolderModel::NameColumn));
    if (wasScanning && changes.finished)
        scanFinished();
    scheduleTick();
    showStatus();
}

void FolderWin::scanFinished()
{
    m_tickTimer->stop();
    m_scanMs = m_scanClock.elapsed();
    m_incomplete = !m_scan->isComplete();
    m_model->setIncomplete(m_incomplete);
    Q_EMIT scanEnded();
}

// A folder is decided after everything below it, so a folder opened here also opens the
// folders in it that differ, and so on down, within the budget.
void FolderWin::openDifferingFolders(const std::vector<EntryId> &decided)
{
    if (m_autoOpenRows <= 0)
        return;
    const Folders::FolderTree &tree = m_scan->tree();
    const auto differs = [&](EntryId e) {
        return m_model->isFolderPair(e) && tree.state(e) == Folders::State::Different;
    };
    QModelIndexList opening;
    std::vector<EntryId> next;
    for (EntryId e : decided) {
        if (e == Folders::FolderTree::root() || !differs(e))
            continue;
        const EntryId up = tree.parent(e);
        if (up != Folders::FolderTree::root()) {
            const QModelIndex parent = m_model->shownIndexOf(up);
            if (!parent.isValid() || !m_view->isExpanded(parent))
                continue;
        }
        next.push_back(e);
    }
    while (!next.empty() && m_autoOpenRows > 0) {
        const EntryId e = next.back();
        next.pop_back();
        const QModelIndex index = m_model->indexOf(e);
        if (!index.isValid() || m_view->isExpanded(index))
            continue;
        opening.append(index);
        m_autoOpenRows -= tree.childCount(e);
        const EntryId first = tree.firstChild(e);
        for (uint32_t i = tree.childCount(e); i > 0; --i) {
            if (differs(first + i - 1))
                next.push_back(first + i - 1);
        }
    }
    m_view->expandAllOf(opening);
}

QString FolderWin::summary() const
{
    const FolderModel::Counts &c = m_model->counts();
    return QStringLiteral("%1 differ \u00B7 %2 only in A \u00B7 %3 only in B \u00B7 %4 same")
        .arg(grouped(c.differ), grouped(c.onlyA), grouped(c.onlyB), grouped(c.same));
}

void FolderWin::showStatus()
{
    QString text;
    if (!m_scan) {
        text = QStringLiteral("Drop two folders here, or choose File > Compare Folders…");
    } else if (isScanning()) {
        text = QStringLiteral("Scanning: %1 to compare \u00B7 %2 (Escape stops)")
                   .arg(grouped(m_model->counts().pending), summary());
    } else if (m_incomplete) {
        text = QStringLiteral("%1 \u2014 incomplete: stopped, %2 not known (F5 scans again)")
                   .arg(summary(), grouped(m_model->counts().pending));
    } else {
        text = QStringLiteral("%1 \u2014 scanned in %2 s")
                   .arg(summary(),
                        QString::number(double(m_scanMs) / 1000.0, 'f', m_scanMs < 10000 ? 2 : 1));
    }
    if (m_scan) {
        // A folder that could not be read at all says so first.
        for (int side : {0, 1}) {
            const int error = m_scan->tree().side(Folders::FolderTree::root(), side).error;
            if (error)
                text = QStringLiteral("%1: %2 \u2014 ")
                           .arg(m_folders[size_t(side)],
                                QString::fromLocal8Bit(Folders::errorText(error))) +
                       text;
        }
    }
    if (m_changedOnDisk)
        text += QStringLiteral(" \u2014 changed on disk since: F5 scans again");
    m_status->setText(text);
}

void FolderWin::watchFolder(const QModelIndex &index)
{
    if (!m_scan || m_watcher->directories().size() >= watchedFoldersLimit)
        return;
    const EntryId e = m_model->entryOf(index);
    if (e == Folders::kNoEntry)
        return;
    for (int side : {0, 1}) {
        if (m_scan->tree().side(e, side).kind == Folders::Kind::Folder)
            m_watcher->addPath(
                LocalPath::fromBytes(QByteArray::fromStdString(m_scan->pathOf(e, side))));
    }
}

void FolderWin::changedOnDisk()
{
    if (m_changedOnDisk || !m_scan)
        return;
    m_changedOnDisk = true;
    showStatus();
}

} // namespace Tandor
