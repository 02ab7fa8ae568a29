/*
 * Turns requests to open, compare and quit into work on windows, finding the live window of a kind
 * or making one when there is none. Desktop requests reach event(), which passes them to
 * openDocument; m_openBatchFilled picks pane 0, then pane 1, until endOpenBatch sets it back to 0.
 * Once m_quitting is set, nothing here clears it, and openDocument, compareFolders and
 * compareFiles return before they touch a window. Loading a file can run the event loop, so state
 * is settled before a load and checked again between loads.
 */
#include "app/App.h"

#include "app/MenuBar.h"
#include "aux_windows/AboutWindow.h"
#include "aux_windows/CopyrightWindow.h"
#include "aux_windows/ManualWindow.h"
#include "compare_window/DiffWin.h"
#include "compare_window/PaneSources.h"
#include "engine/SelfTest.h"
#include "folder_window/FolderWin.h"
#include "widgets/LiveWindows.h"
#include "widgets/ModeTimer.h"

#include <QFileOpenEvent>
#include <QMessageBox>
#include <QPointer>

#include <algorithm>
#include <cstdio>
#include <utility>

namespace Tandor {

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_openBatchTimer(new ModeTimer(5000, ModeTimer::Off, this))
{
    m_openBatchTimer->setObjectName(QStringLiteral("openBatchTimer"));
    connect(m_openBatchTimer, &ModeTimer::action, this, &App::endOpenBatch);
    // Covers an exit that did not come through requestQuit, so isQuitting() is true then as well.
    connect(this, &QCoreApplication::aboutToQuit, this, [this] { m_quitting = true; });
}

App::~App() = default;

App *App::instance()
{
    return qobject_cast<App *>(QCoreApplication::instance());
}

std::function<bool()> &App::selfTestHook()
{
    // A function-local static is built on the first call, so the hook can be set before any
    // application object exists. While it is empty, runSelfTestGate runs the engine's own test.
    static std::function<bool()> hook;
    return hook;
}

void App::setSelfTestForTesting(std::function<bool()> selfTest)
{
    selfTestHook() = std::move(selfTest);
}

void App::runSelfTestGate()
{
    const bool passed = selfTestHook() ? selfTestHook()() : KestDiff::SelfTest();
    if (passed)
        return;
    QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral("KestDiff: SelfTest failed"),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("SelfTestFailedBox"));
    box.exec();
    requestQuit();
}

void App::openDocument(const QString &file)
{
    if (isQuitting())
        return;
    DiffWin *win = comparisonWindow();
    // Set before the check for a full batch, so a third or later file, though ignored, still
    // counts as the batch's latest request.
    m_openBatchTimer->setMode(ModeTimer::Single);
    if (m_openBatchFilled >= 2)
        return;
    // The slot is taken before the load: loading runs the event loop, and a request that arrives
    // meanwhile belongs in the next slot. The slot is used up even when nothing loads.
    const int index = m_openBatchFilled;
    ++m_openBatchFilled;
    Q_EMIT documentOpening();
    const QString problem = win->sources().loadFile(file, index);
    if (!problem.isEmpty())
        std::fprintf(stderr, "tandor: %s\n", problem.toLocal8Bit().constData());
}

bool App::event(QEvent *e)
{
    if (e->type() == QEvent::FileOpen) {
        openDocument(static_cast<QFileOpenEvent *>(e)->file());
        return true;
    }
    return QApplication::event(e);
}

void App::endOpenBatch()
{
    m_openBatchFilled = 0;
}

DiffWin *App::comparisonWindow()
{
    if (DiffWin *live = findLiveWindow<DiffWin>())
        return live;
    auto *win = new DiffWin(*this);
    // Reads the flag and clears it in one step: only the first window made after startWithFolders
    // stays hidden, and one made later is shown at once.
    if (!std::exchange(m_comparisonWindowWaits, false))
        win->show();
    return win;
}

FolderWin *App::folderWindow()
{
    if (FolderWin *live = findLiveWindow<FolderWin>())
        return live;
    auto *win = new FolderWin(*this);
    connect(win, &FolderWin::foldersReplaced, this, &App::foldersReplaced);
    // Closing counts as a change of folders too. The signal comes from the QObject destructor,
    // when the FolderWin part is already gone, so slots must not use the window.
    connect(win, &QObject::destroyed, this, &App::foldersReplaced);
    win->show();
    return win;
}

void App::compareFolders(const QString &a, const QString &b)
{
    if (isQuitting())
        return;
    FolderWin *win = folderWindow();
    win->compareFolders(a, b);
    // Clears only the minimized bit, so a maximized window comes back maximized.
    win->setWindowState((win->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    win->show();
    win->raise();
    win->activateWindow();
}

// An absent side is the empty text, as /dev/null is for diff.
void App::compareFiles(const QString &a, const QString &b, const QString &absentName)
{
    if (isQuitting())
        return;
    DiffWin *win = comparisonWindow();
    win->setWindowState((win->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    win->show();
    win->raise();
    win->activateWindow();
    if (!a.isEmpty() && !b.isEmpty()) {
        win->openFiles({a, b}, 0);
        return;
    }
    Q_EMIT documentOpening();
    // Held until this function returns, by whichever path, so it spans the filling of both panes.
    const std::shared_ptr<void> hold = win->holdComparison();
    // Becomes null if the window is destroyed while a load runs the event loop; `win` itself would
    // then dangle.
    const QPointer<DiffWin> self(win);
    for (int i : {0, 1}) {
        const QString &path = i == 0 ? a : b;
        if (path.isEmpty()) {
            win->sources().showBytes(i, QByteArray(), absentName, QStringLiteral("(absent)"));
            continue;
        }
        const QString problem = win->sources().loadFile(path, i);
        if (!problem.isEmpty())
            std::fprintf(stderr, "tandor: %s\n", problem.toLocal8Bit().constData());
        // Must come before the next round uses `win`. With a file in `a` and an empty `b`, pane 0
        // loads, this check runs, and only then does pane 1 get the empty text.
        if (!self || isQuitting())
            return;
    }
}

bool App::openDifferingFile(int step)
{
    FolderWin *win = findLiveWindow<FolderWin>();
    return win && win->openDifferingFile(step);
}

bool App::keepsRunningWithout(const QWidget *window) const
{
    // Only visible comparison and folder windows count: a comparison window still waiting hidden,
    // or an open Help window, does not keep the program running.
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [window](QWidget *w) {
        return w != window && w->isVisible() &&
               (qobject_cast<DiffWin *>(w) || qobject_cast<FolderWin *>(w));
    });
}

AboutWindow *App::aboutWindow()
{
    if (AboutWindow *live = findLiveWindow<AboutWindow>())
        return live;
    return new AboutWindow;
}

ManualWindow *App::manualWindow()
{
    if (ManualWindow *live = findLiveWindow<ManualWindow>())
        return live;
    return new ManualWindow(*this);
}

CopyrightWindow *App::copyrightWindow()
{
    if (CopyrightWindow *live = findLiveWindow<CopyrightWindow>())
        return live;
    return new CopyrightWindow(*this);
}

QMenuBar *App::menuBarFor(QWidget *window, const MenuHandlers &handlers, const MenuItems &items)
{
    return MenuBar::buildFor(
        window, handlers, [this] { requestQuit(); }, items);
}

void App::requestQuit()
{
    // Set before the windows close, so code that runs during closing already sees isQuitting().
    // The exit follows even if a window refuses to close.
    m_quitting = true;
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

void App::showAbout()
{
    aboutWindow()->showModal();
}

void App::showManual()
{
    manualWindow()->showAndRaise();
}

void App::showCopyright()
{
    copyrightWindow()->showAndRaise();
}

} // namespace Tandor
