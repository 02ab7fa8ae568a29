#include "app/App.h"

#include "app/MenuBar.h"
#include "aux_windows/AboutWindow.h"
#include "aux_windows/CopyrightWindow.h"
#include "aux_windows/ManualWindow.h"
#include "compare_window/DiffWin.h"
#include "engine/SelfTest.h"
#include "widgets/LiveWindows.h"
#include "widgets/ModeTimer.h"

#include <QFileOpenEvent>
#include <QMessageBox>

#include <cstdio>

namespace Tandor {

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
    , m_openBatchTimer(new ModeTimer(5000, ModeTimer::Off, this))
{
    m_openBatchTimer->setObjectName(QStringLiteral("openBatchTimer"));
    connect(m_openBatchTimer, &ModeTimer::action, this, &App::endOpenBatch);
    connect(this, &QCoreApplication::aboutToQuit, this, [this] { m_quitting = true; });
}

App::~App() = default;

App *App::instance()
{
    return qobject_cast<App *>(QCoreApplication::instance());
}

std::function<bool()> &App::selfTestHook()
{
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
    m_openBatchTimer->setMode(ModeTimer::Single);
    if (m_openBatchFilled >= 2)
        return;
    // The slot is taken before the load: loading runs the event loop, and a request that arrives
    // meanwhile belongs in the next slot. The slot is used up even when nothing loads.
    const int index = m_openBatchFilled;
    ++m_openBatchFilled;
    Q_EMIT documentOpening();
    const QString problem = win->loadFile(file, index);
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
    win->show();
    return win;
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
