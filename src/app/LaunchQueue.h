#pragma once

#include "app/Launch.h"

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>

#include <cstdint>
#include <deque>
#include <memory>

class QTimer;

namespace Tandor {

class DiffWin;

class App;
class DescriptorReader;
class InstanceConnection;

// The launches the running instance serves, one at a time and in the order they came: the files
// of one launch are a batch of their own, the first into pane A and the second into pane B, and
// the next launch starts only once its turn has ended, so two quick launches never mix their
// files. A launch that came over the channel is answered once its files are read (with what could
// not be shown whole); one that waits (--wait) is told again when the panes get other files. A
// launch whose sender has hung up before its turn is dropped unread.
//
// Each turn is ended in one place, once: after its last file, or when its sender hangs up while a
// pipe is read. A hang-up during a file's load (which runs the event loop) only marks the turn,
// which ends when that load returns; so the next launch never starts inside another's load.
//
// A pipe is read while the event loop runs: Escape ends its reading (what came so far is shown),
// and so does a later launch that has waited for it for laterLaunchWaitMs. Meanwhile the window's
// status line names the pipe waited for, and a launch whose pipe has not ended within a second is
// told so. A file that cannot be shown leaves its pane empty, its title saying why.
class LaunchQueue : public QObject
{
    Q_OBJECT
public:
    explicit LaunchQueue(App &app, QObject *parent = nullptr);
    ~LaunchQueue() override;

    // This process's own launch: what cannot be taken is told on standard error.
    void addOwn(Launch launch);
    // A launch that came over the channel.
    void addFrom(InstanceConnection *connection);
    // Launches are held until this is called (the self-test gate comes first).
    void start();

    // Tells the waiting launches that their files are gone from the panes.
    void releaseWaiting();
    // Whether a file of this process's own launch could not be shown whole.
    bool ownLaunchHadProblems() const { return m_ownProblems; }
    // The same for the launches of files only, or of folders only.
    void releaseWaitingFiles() { releaseWaiting(Waiting::Files); }
    void releaseWaitingFolders() { releaseWaiting(Waiting::Folders); }

    // Largest pipe read into a pane.
    static constexpr qsizetype pipeLimit = qsizetype(256) * 1024 * 1024;
    // How long a later launch waits for a pipe of the launch before it that has not ended; then
    // that pipe's reading ends and the later launch goes ahead.
    static constexpr int laterLaunchWaitMs = 10000;

private:
    struct Pending
    {
        Launch launch;
        QPointer<InstanceConnection> from;
        bool own = false;
    };
    // The launch being served.
    struct Turn
    {
        Pending pending;
        int next = 0; // the entry to show next
        size_t nextDescriptor = 0;
        QStringList problems;
        bool loading = false; // inside DiffWin::loadFile
        bool senderGone = false;
        // The pipe being read, into pane `readIndex` under `readName`.
        QPointer<DescriptorReader> reader;
        int readIndex = 0;
        QString readName;
        QString readStop; // why the reading was ended early, if it was
        std::uint64_t escapePresses = 0;
        // How long the pipe has been read, and whether its launch was told what it waits for.
        QElapsedTimer readingFor;
        bool awaitedTold = false;
        // The window reading the second file while the first loads.
        QPointer<DiffWin> readingAhead;
    };

    enum class Waiting { Files, Folders, All };
    void releaseWaiting(Waiting which);
    void startNext();
    // Shows the turn's files from its next one on; returns while a pipe is read, whose end goes
    // on; ends the turn after the last.
    void advance();
    void startReading(int index, const QString &name, int descriptor);
    void readingEnded(const QByteArray &bytes, bool cutShort);
    void stopReading(const QString &why);
    void watchReading();
    void senderGone(InstanceConnection *connection);
    void endTurn();
    // Leaves pane `index` empty with `problem` in its title.
    void refuse(int index, const QString &problem);
    static bool tracing();
    void trace(int index, const QString &name);
    void traceFolderScan();

    App &m_app;
    std::deque<Pending> m_queue;
    bool m_started = false;
    std::unique_ptr<Turn> m_turn;
    // While a pipe is read: looks at the Escape key, and times the launches held back.
    QTimer *m_readingWatch = nullptr;
    QElapsedTimer m_laterLaunchWaiting;
    // Holds the window's comparison back until the launch's files are all in.
    std::shared_ptr<void> m_comparisonHold;
    struct Waiter
    {
        QPointer<InstanceConnection> connection;
        bool folders = false;
    };
    QList<Waiter> m_waiting;
    bool m_ownProblems = false;
};

} // namespace Tandor
