#pragma once

#include "widgets/WindowHost.h"

#include <QApplication>

#include <functional>

namespace Tandor {

class AboutWindow;
class DiffWin;
class FolderWin;
class ManualWindow;
class CopyrightWindow;
class ModeTimer;

// The application object. It runs the engine's self-test when it opens, keeps the open-document
// batch, and is the host of every window: it builds their menu bars, quits, and opens the Help
// windows. Each window has one live instance, created on first use.
class App : public QApplication, public WindowHost
{
    Q_OBJECT
public:
    App(int &argc, char **argv);
    ~App() override;

    // The live application object.
    static App *instance();

    // The self-test gate: runs the engine's self-test; when it fails, shows the message
    // "KestDiff: SelfTest failed" and quits with status 0.
    void runSelfTestGate();

    // One open-document request of the desktop, one call per file. The first two files of a
    // batch fill pane A and pane B; the rest of the batch is ignored. A batch ends 5 seconds after
    // its last request, or when the comparison window stops being active.
    void openDocument(const QString &file);
    // How many requests of the current batch were given a pane (0 to 2).
    int openBatchFilled() const { return m_openBatchFilled; }
    ModeTimer *openBatchTimer() const { return m_openBatchTimer; }

    // Test seam: replaces the engine's self-test that runSelfTestGate calls.
    static void setSelfTestForTesting(std::function<bool()> selfTest);

    // The live windows, each created (the comparison window also shown) when there is none.
    DiffWin *comparisonWindow();
    // The folder comparison window, created (and shown) when there is none.
    FolderWin *folderWindow();
    // The launch compares folders: the comparison window, when made, waits hidden until a pair
    // of files is opened.
    void startWithFolders() { m_comparisonWindowWaits = true; }
    AboutWindow *aboutWindow();
    ManualWindow *manualWindow();
    CopyrightWindow *copyrightWindow();

    // WindowHost
    using WindowHost::menuBarFor;
    QMenuBar *menuBarFor(QWidget *window, const MenuHandlers &handlers,
                         const MenuItems &items) override;
    void requestQuit() override;
    bool isQuitting() const override { return m_quitting; }
    void showAbout() override;
    void showManual() override;
    void showCopyright() override;
    void endOpenBatch() override;
    void compareFolders(const QString &a, const QString &b) override;
    void compareFiles(const QString &a, const QString &b, const QString &absentName) override;
    bool openDifferingFile(int step) override;
    bool keepsRunningWithout(const QWidget *window) const override;

Q_SIGNALS:
    // An open-document request is about to give a pane another file.
    void documentOpening();
    // The folder window is about to show other folders, or has closed.
    void foldersReplaced();

protected:
    // The desktop's open-document requests (QFileOpenEvent) go to openDocument.
    bool event(QEvent *event) override;

private:
    static std::function<bool()> &selfTestHook();

    bool m_quitting = false;
    bool m_comparisonWindowWaits = false;
    int m_openBatchFilled = 0;
    ModeTimer *m_openBatchTimer = nullptr;
};

} // namespace Tandor
