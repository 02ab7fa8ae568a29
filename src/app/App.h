#pragma once

#include <QApplication>

#include <functional>

// The application object. It runs the engine's self-test when it opens and hands the files that the
// desktop asks it to open to the comparison window.
class App : public QApplication
{
    Q_OBJECT
public:
    App(int &argc, char **argv);
    ~App() override;

    // The live application object (the global accessor).
    static App *instance();

    // The self-test gate: runs the engine's self-test; when it fails, shows the message
    // "KestDiff: SelfTest failed" and quits with status 0.
    void Event_Open();

    // One open-document request of the desktop, one call per file.
    void Event_OpenDocument(const QString &file);

    // Test seam: replaces the engine's self-test that Event_Open calls.
    static void setSelfTestForTesting(std::function<bool()> selfTest);

    // Quits: every window is closed (auxiliary windows allow it while quitting), then the event
    // loop ends with status 0.
    static void requestQuit();
    // True from requestQuit (or the application's own shut-down) on.
    static bool isQuitting();

private:
    static std::function<bool()> &selfTestHook();
    static bool s_quitting;
};
