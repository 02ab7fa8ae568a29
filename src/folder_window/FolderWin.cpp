/*
 * Builds the folder comparison window and connects its menu, filter bar, tree and status line. A
 * change by the user leads to one of two things: the three Show boxes only refilter the tree the
 * model already reads, while the exclude patterns, the .gitignore box and the line rules go
 * through rescan(). The model reads a tree that belongs to the scan, so the destructor takes down
 * view, model and scan in that order. Closing the window stops the scan and may end the program
 * through the host.
 */
#include "folder_window/FolderWin.h"

#include "files/DragItem.h"
#include "files/DropRouter.h"
#include "folder_window/FolderModel.h"
#include "folder_window/FolderTreeView.h"
#include "folders/FolderScan.h"
#include "widgets/FolderPairDialog.h"
#include "widgets/WindowHost.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

namespace Tandor {

namespace {

// Turns an action without a result into a menu handler that returns true. The next and previous
// file items are passed without it, because openDifferingFile() gives a result of its own.
std::function<bool()> handled(std::function<void()> action)
{
    return [action] {
        action();
        return true;
    };
}

// The box starts checked, which agrees with the model's own start of showing everything, so
// setShown() need not be called until a box is switched. It takes the focus by Tab only: a click
// on it leaves the keys with the tree.
QCheckBox *filterBox(const QString &name, const QString &text, QWidget *parent)
{
    auto *box = new QCheckBox(text, parent);
    box->setObjectName(name);
    box->setChecked(true);
    box->setFocusPolicy(Qt::TabFocus);
    return box;
}

// The last parts of two paths that tell them apart ("3.12/lib" and "3.13/lib"), whole when one
// runs out first.
std::array<QString, 2> shortNames(const std::array<QString, 2> &paths)
{
    // Compares the last n parts of both paths, n growing from 1 until they differ. For
    // /usr/3.12/lib and /usr/3.13/lib, n = 1 gives "lib" twice, and n = 2 gives "3.12/lib" and
    // "3.13/lib".
    std::array<QStringList, 2> parts;
    for (size_t i = 0; i < 2; ++i)
        parts[i] = QDir::cleanPath(paths[i]).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (qsizetype n = 1;; ++n) {
        // Ends the loop at the latest when n reaches the part count of the shorter path, so equal
        // paths do not loop for ever. "x/lib" against "lib" is equal and run out at n = 1, and
        // both paths come back as they were given.
        const bool runOut = n >= parts[0].size() || n >= parts[1].size();
        const std::array<QString, 2> ends{parts[0].mid(parts[0].size() - n).join('/'),
                                          parts[1].mid(parts[1].size() - n).join('/')};
        if (ends[0] != ends[1] || runOut)
            return runOut && ends[0] == ends[1] ? paths : ends;
    }
}

} // namespace

FolderWin::FolderWin(WindowHost &host, QWidget *parent)
    : QMainWindow(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("folderWindow"));
    // close() leads to the window's deletion, so a pointer kept to it is not to be used after
    // that.
    setAttribute(Qt::WA_DeleteOnClose);
    // showLineRuleItems() finds the four line rule items in this menu bar by the same names, so a
    // name changed here must be changed there too. It also means the menu bar has to exist before
    // that method is called.
    m_menuBar = host.menuBarFor(
        this, {
                  {QStringLiteral("HelpLicense"), handled([&host] { host.showCopyright(); })},
                  {QStringLiteral("HelpAbout"), handled([&host] { host.showAbout(); })},
                  {QStringLiteral("HelpHelp"), handled([&host] { host.showManual(); })},
                  {QStringLiteral("FileClose"), handled([this] { close(); })},
                  {QStringLiteral("FileReload"), handled([this] { rescan(); })},
                  {QStringLiteral("FileCompareFolders"), handled([this] {
                       FolderPairDialog::ask(
                           this, m_folders[0].isEmpty() ? QDir::currentPath() : m_folders[0],
                           [this](const QString &a, const QString &b) { compareFolders(a, b); });
                   })},
                  {QStringLiteral("GoNextFile"), [this] { return openDifferingFile(1); }},
                  {QStringLiteral("GoPreviousFile"), [this] { return openDifferingFile(-1); }},
                  {QStringLiteral("ViewIgnoreAllSpace"),
                   handled([this] { toggleLineRule(&KestDiff::LineRules::ignoreAllSpace); })},
                  {QStringLiteral("ViewIgnoreSpaceChange"),
                   handled([this] { toggleLineRule(&KestDiff::LineRules::ignoreSpaceChange); })},
                  {QStringLiteral("ViewIgnoreCase"),
                   handled([this] { toggleLineRule(&KestDiff::LineRules::ignoreCase); })},
                  {QStringLiteral("ViewIgnoreBlankLines"),
                   handled([this] { toggleLineRule(&KestDiff::LineRules::ignoreBlankLines); })},
              });
    setMenuBar(m_menuBar);
    createControls();
    showLineRuleItems();
    showTitle();
    resize(1000, 640);
}

FolderWin::~FolderWin()
{
    // The model reads the scan's tree: it goes first, and the scan's workers are stopped and
    // waited for before the tree goes.
    m_view->setModel(nullptr);
    // As a child of the window the model would otherwise be deleted by the base class destructor,
    // which runs after the members, m_scan among them, are gone. Deleting it here also takes it
    // off the window's list of children, so it is not deleted twice.
    delete m_model;
    m_model = nullptr;
    m_scan.reset();
}

// Creates the widgets first and connects the filters and rescans near the end. The boxes and the
// exclude field get their first values before those connections exist, so building the window
// neither resets the rows nor starts a scan.
void FolderWin::createControls()
{
    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("contentArea"));
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(4, 4, 4, 0);
    column->setSpacing(4);

    auto *bar = new QWidget(content);
    bar->setObjectName(QStringLiteral("filterBar"));
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(new QLabel(QStringLiteral("Show:"), bar));
    m_showSame = filterBox(QStringLiteral("showSame"), QStringLiteral("&Same"), bar);
    m_showOnlyA = filterBox(QStringLiteral("showOnlyA"), QStringLiteral("Only in &A"), bar);
    m_showOnlyB = filterBox(QStringLiteral("showOnlyB"), QStringLiteral("Only in &B"), bar);
    row->addWidget(m_showSame);
    row->addWidget(m_showOnlyA);
    row->addWidget(m_showOnlyB);
    row->addSpacing(12);
    auto *excludeLabel = new QLabel(QStringLiteral("E&xclude:"), bar);
    m_excludes = new QLineEdit(defaultExcludes(), bar);
    m_excludes->setObjectName(QStringLiteral("excludes"));
    m_excludes->setToolTip(QStringLiteral(
        "Names left out of the comparison: patterns (* ? [abc]) separated by spaces, matched "
        "against each entry's name. Press Enter to scan again with them."));
    excludeLabel->setBuddy(m_excludes);
    row->addWidget(excludeLabel);
    row->addWidget(m_excludes, 1);
    m_gitignore = new QCheckBox(QStringLiteral("Honour .&gitignore"), bar);
    m_gitignore->setObjectName(QStringLiteral("useGitignore"));
    m_gitignore->setFocusPolicy(Qt::TabFocus);
    row->addWidget(m_gitignore);
    column->addWidget(bar);

    m_model = new FolderModel(this);
    m_view = new FolderTreeView(content);
    m_view->setObjectName(QStringLiteral("folderTree"));
    m_view->setModel(m_model);
    m_model->setOpenTest([this](const QModelIndex &index) { return m_view->isExpanded(index); });
    // A folder can be opened while there is no scan, hence the test of m_scan; a tick is scheduled
    // only if the scan answers true.
    m_model->setListingRequest([this](Folders::EntryId folder) {
        if (m_scan && m_scan->listOneSided(folder))
            scheduleTick();
    });
    // One width for each column, in the order of FolderModel::Column; they add up to 950, within
    // the 1000 the constructor gives the window. A column added to the enum without a width here
    // would get 0.
    const int widths[FolderModel::ColumnCount] = {320, 170, 80, 150, 80, 150};
    for (int column = 0; column < FolderModel::ColumnCount; ++column)
        m_view->header()->resizeSection(column, widths[column]);
    column->addWidget(m_view, 1);
    setCentralWidget(content);
    // The keys start in the tree (arrows, Enter, the next differing file), not in the first
    // field of the bar; Tab goes from the tree to the bar.
    m_view->setFocus(Qt::OtherFocusReason);
    QWidget::setTabOrder(m_view, m_showSame);

    m_status = new QLabel(statusBar());
    m_status->setObjectName(QStringLiteral("folderStatus"));
    statusBar()->addWidget(m_status, 1);

    m_tickTimer = new QTimer(this);
    m_tickTimer->setObjectName(QStringLiteral("scanTick"));
    m_tickTimer->setInterval(20);
    // The timer fires once, 20 ms after it is started, so ticks go on only as long as something
    // starts it again.
    m_tickTimer->setSingleShot(true);
    connect(m_tickTimer, &QTimer::timeout, this, &FolderWin::tick);

    m_watcher = new QFileSystemWatcher(this);
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, this, &FolderWin::changedOnDisk);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, &FolderWin::changedOnDisk);
    connect(m_view, &QTreeView::expanded, this, &FolderWin::watchFolder);

    // The rows start anew with other filters; the folders open before open again.
    const auto filters = [this] {
        // Open folders and the current row are remembered as entries, because the reset in
        // setShown() makes the model indexes taken before it invalid.
        std::vector<Folders::EntryId> open;
        for (Folders::EntryId folder : m_model->fetchedFolders()) {
            const QModelIndex index = m_model->shownIndexOf(folder);
            // Having rows does not mean being open, as a folder may have been closed again, so the
            // view is asked as well.
            if (index.isValid() && m_view->isExpanded(index))
                open.push_back(folder);
        }
        const QModelIndex wasCurrent = m_view->currentIndex();
        const Folders::EntryId currentEntry =
            wasCurrent.isValid() ? m_model->entryOf(wasCurrent) : Folders::kNoEntry;
        m_model->setShown(m_showSame->isChecked(), m_showOnlyA->isChecked(),
                          m_showOnlyB->isChecked());
        QModelIndexList again;
        for (Folders::EntryId folder : open) {
            const QModelIndex index = m_model->shownIndexOf(folder);
            // A folder the new filters hide has no valid index and is not opened again.
            if (index.isValid())
                again.append(index);
        }
        m_view->expandAllOf(again);
        // The current row stays, or the first is current when a filter hides it.
        QModelIndex current =
            currentEntry != Folders::kNoEntry ? m_model->shownIndexOf(currentEntry) : QModelIndex();
        if (!current.isValid())
            current = m_model->index(0, FolderModel::NameColumn);
        // Tested again, since with every row hidden there is no first row to fall back on.
        if (current.isValid())
            m_view->setCurrentIndex(current);
    };
    for (QCheckBox *box : {m_showSame, m_showOnlyA, m_showOnlyB})
        connect(box, &QCheckBox::toggled, this, filters);
    connect(m_excludes, &QLineEdit::returnPressed, this, &FolderWin::rescan);
    // Escape stops the scan wherever the focus is in the window.
    auto *stop = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    stop->setObjectName(QStringLiteral("stopScan"));
    stop->setContext(Qt::WindowShortcut);
    connect(stop, &QShortcut::activated, this, &FolderWin::stopScan);
    connect(m_gitignore, &QCheckBox::toggled, this, &FolderWin::rescan);
    connect(m_view, &FolderTreeView::entryChosen, this, &FolderWin::openEntry);

    // Two folders dropped anywhere on the window are compared.
    auto *router = new DropRouter(
        [this](const QMimeData *mime) {
            DragItem item(mime);
            DragItem second = item;
            // The order of the tests matters: second is a copy that next() moves on while item
            // stays where it was, and the disk is looked at only when both carry a file. A drop of
            // one item, or with a plain file among the first two, is ignored.
            if (item.carriesFile() && second.next() && second.carriesFile() &&
                QFileInfo(item.file()).isDir() && QFileInfo(second.file()).isDir())
                compareFolders(item.file(), second.file());
        },
        this);
    router->watch(this);
    router->watch(m_view->viewport());
}

// Written in the form the exclude field takes, names separated by spaces, since it becomes the
// field's first text.
QString FolderWin::defaultExcludes()
{
    return QStringLiteral(".git .hg .svn __pycache__");
}

QString FolderWin::excludes() const
{
    return m_excludes->text();
}

void FolderWin::setExcludes(const QString &patterns)
{
    // setText() does not send returnPressed, so the scan has to be started here; it starts even if
    // the patterns are the same as before.
    m_excludes->setText(patterns);
    rescan();
}

void FolderWin::setUseGitignore(bool on)
{
    // The scan is started by the toggled signal, which is sent only when the box changes, so
    // setting the value it already has does nothing.
    m_gitignore->setChecked(on);
}

void FolderWin::showTitle()
{
    // The path of A alone tells whether there are folders to name; while it is empty the plain
    // title is used.
    if (m_folders[0].isEmpty()) {
        setWindowTitle(QStringLiteral("Folder Differences"));
        return;
    }
    const std::array<QString, 2> names = shortNames(m_folders);
    // Both names are filled in by one call of arg(), so a folder name that itself contains "%2" is
    // left as it is. Two calls in a row would replace it.
    setWindowTitle(
        QStringLiteral("%1 \u2194 %2 \u2014 Folder Differences").arg(names[0], names[1]));
}

// The rule is a pointer to a member, which lets one method serve all four menu items. It flips the
// rule in a copy: flipped in m_lineRules itself, the new rules would equal the old in
// setLineRules() and no scan would start.
void FolderWin::toggleLineRule(bool KestDiff::LineRules::*rule)
{
    KestDiff::LineRules rules = m_lineRules;
    rules.*rule = !(rules.*rule);
    setLineRules(rules);
}

void FolderWin::showLineRuleItems()
{
    const std::pair<const char *, bool KestDiff::LineRules::*> items[] = {
        {"ViewIgnoreAllSpace", &KestDiff::LineRules::ignoreAllSpace},
        {"ViewIgnoreSpaceChange", &KestDiff::LineRules::ignoreSpaceChange},
        {"ViewIgnoreCase", &KestDiff::LineRules::ignoreCase},
        {"ViewIgnoreBlankLines", &KestDiff::LineRules::ignoreBlankLines},
    };
    for (const auto &[name, rule] : items) {
        // The items are looked up by name each time; a name without an item is passed over.
        const QList<QAction *> found =
            m_menuBar->findChildren<QAction *>(QString::fromLatin1(name));
        if (!found.isEmpty())
            found.first()->setChecked(m_lineRules.*rule);
    }
}

void FolderWin::setLineRules(const KestDiff::LineRules &rules)
{
    // Compared before the assignment, after which the two would be equal. The menu marks are set
    // in either case, but only a real change costs a new scan.
    const bool changed = !(rules == m_lineRules);
    m_lineRules = rules;
    showLineRuleItems();
    if (changed)
        rescan();
}

// Stops the scan at once, ahead of the destructor, which comes later through WA_DeleteOnClose.
// Quitting is tested first, so that a window closed because the program is ending does not ask it
// to quit again.
void FolderWin::closeEvent(QCloseEvent *event)
{
    stopScan();
    event->accept();
    QMainWindow::closeEvent(event);
    // The program goes on while the comparison window is open; else closing this ends it.
    if (!m_host.isQuitting() && !m_host.keepsRunningWithout(this))
        m_host.requestQuit();
}

} // namespace Tandor
