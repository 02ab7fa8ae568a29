#include "app/App.h"

#include "engine/SelfTest.h"

#include <QMessageBox>

bool App::s_quitting = false;

App::App(int &argc, char **argv)
    : QApplication(argc, argv)
{
    connect(this, &QCoreApplication::aboutToQuit, this, [] { s_quitting = true; });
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

void App::Event_Open()
{
    const bool passed = selfTestHook() ? selfTestHook()() : Tandor::KestDiff::SelfTest();
    if (passed)
        return;
    QMessageBox box(QMessageBox::NoIcon, QString(), QStringLiteral("KestDiff: SelfTest failed"),
                    QMessageBox::Ok);
    box.setObjectName(QStringLiteral("SelfTestFailedBox"));
    box.exec();
    requestQuit();
}

void App::requestQuit()
{
    s_quitting = true;
    QApplication::closeAllWindows();
    QCoreApplication::exit(0);
}

bool App::isQuitting()
{
    return s_quitting;
}
