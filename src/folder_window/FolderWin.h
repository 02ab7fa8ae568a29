#pragma once

#include "engine/LineKeys.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>

#include <array>
#include <memory>
#include <vector>

class QCheckBox;
class QFileSystemWatcher;
class QLabel;
class QLineEdit;
class QMenuBar;
class QModelIndex;
class QTimer;

namespace Tandor {

namespace Folders {
class FolderScan;
}

class FolderModel;
class FolderTreeView;
class WindowHost;

// The folder comparison window: one tree of the union of two folders, each row an entry with
// its state and, for each side, its size and modification time. The scan runs on worker threads
// (FolderScan); the model (FolderModel) takes what it has found at each tick, so rows appear as
// found and their states fill in. Its code is split by concern:
//   FolderWin.cpp             construction, the bar of filters and excludes, the title, closing
//   FolderWin_scan.cpp        starting, stopping and ending a scan, progress, the summary line,
//                             changes on disk
//   FolderWin_navigation.cpp  opening a pair, the next and previous differing file
// What it needs of the application (the menu bar, opening a pair in the comparison window, the
// quit request) comes through the WindowHost it is given.
class FolderWin : public QMainWindow
{
    Q_OBJECT
public:
    explicit FolderWin(WindowHost &host, QWidget *parent = nullptr);
    ~FolderWin() override;

    // Compares folder `a` with folder `b`: what was shown goes, the scan starts.
    void compareFolders(const QString &a, const QString &b);
    // The two folders, as given.
    const std::array<QString, 2> &folders() const { return m_folders; }
    // Scans the same folders again (F5), with the excludes and rules as they now are.
    void rescan();
    // Stops the scan (Escape): what is known stays, marked incomplete.
    void stopScan();
    bool isScanning() const;
    // Whether the last scan was stopped before it knew every state.
    bool isIncomplete() const { return m_incomplete; }

    // How text files are compared when deciding "same" (the View menu's ignore items, a launch's
    // -w, -b, -i, -B); setting other rules scans again.
    void setLineRules(const KestDiff::LineRules &rules);
    const KestDiff::LineRules &lineRules() const { return m_lineRules; }

    // Names left out of the scan: glob patterns separated by spaces.
    void setExcludes(const QString &patterns);
    QString excludes() const;
    static QString defaultExcludes();
    // Whether each folder's .gitignore leaves out what it names.
    void setUseGitignore(bool on);

    // Opens the pair of the file at `index` in the comparison window; false for a folder.
    bool openEntry(const QModelIndex &index);
    // Selects the next (`step` 1) or previous (-1) differing file after the current row, in the
    // order of the tree, and opens it; false when there is none.
    bool openDifferingFile(int step);

    FolderModel *model() const { return m_model; }
    FolderTreeView *view() const { return m_view; }
    // The summary line: "312 differ · 40 only in A · 12 only in B · 8,123 same".
    QString summary() const;

Q_SIGNALS:
    // Other folders are about to be shown.
    void foldersReplaced();
    // The scan has ended, complete or stopped.
    void scanEnded();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void createControls();
    void showTitle();
    void startScan();
    // Takes what the scan found since the last tick into the model; ends the scan when it is done.
    void tick();
    // A wake-up of the scan's workers: a tick soon, unless one is due.
    void scheduleTick();
    void scanFinished();
    void showStatus();
    // Opens the folders with differences among those the scan has just decided, while the rows
    // so opened stay within a few screens' worth.
    void openDifferingFolders(const std::vector<uint32_t> &decided);
    // The next entry after `e` (`step` 1) or before it (-1), in the order of the tree, that is a
    // differing file the filters show; `e` itself when there is none.
    uint32_t differingFileFrom(uint32_t e, int step) const;
    void toggleLineRule(bool KestDiff::LineRules::*rule);
    void showLineRuleItems();
    // Follows the shown folders on disk; a change is told in the status line (F5 scans again).
    void watchFolder(const QModelIndex &index);
    void changedOnDisk();

    WindowHost &m_host;
    std::array<QString, 2> m_folders;
    KestDiff::LineRules m_lineRules;
    std::unique_ptr<Folders::FolderScan> m_scan;
    bool m_incomplete = false;
    bool m_changedOnDisk = false;
    QElapsedTimer m_scanClock;
    qint64 m_scanMs = 0;
    // Rows the scan may still open by itself (openDifferingFolders).
    qint64 m_autoOpenRows = 0;

    QMenuBar *m_menuBar = nullptr;
    FolderModel *m_model = nullptr;
    FolderTreeView *m_view = nullptr;
    QCheckBox *m_showSame = nullptr;
    QCheckBox *m_showOnlyA = nullptr;
    QCheckBox *m_showOnlyB = nullptr;
    QLineEdit *m_excludes = nullptr;
    QCheckBox *m_gitignore = nullptr;
    QLabel *m_status = nullptr;
    QTimer *m_tickTimer = nullptr;
    QFileSystemWatcher *m_watcher = nullptr;
};

} // namespace Tandor
