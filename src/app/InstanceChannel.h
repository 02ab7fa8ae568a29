#pragma once

#include "app/Launch.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

namespace Tandor {

class ChannelServer;
class InstanceConnection;

// The channel that keeps one instance per user session: a later launch hands its files to the
// running instance, waits until that instance has taken them, and exits.
//
// The channel is a local socket in the user's runtime folder ($XDG_RUNTIME_DIR), which only that
// user can enter; without such a folder there is no channel and every launch runs on its own.
// Nobody else can take the part of the running instance: the socket must belong to the user before
// a launch connects to it, and a connection is accepted only from a process of the same user. A
// name held by anything else (another user's socket, a plain file) receives nothing and is left
// alone.
//
// A hand-off is delivered once or not at all: a launch that reached a live instance waits for its
// answer however long the instance is busy (it never goes on to open a window of its own), and
// the instance does not act on a message whose sender has hung up.
class InstanceChannel : public QObject
{
    Q_OBJECT
public:
    // socketPath: the socket's full path; empty means no channel.
    explicit InstanceChannel(QString socketPath, QObject *parent = nullptr);
    ~InstanceChannel() override;

    // The socket of the current user and display in $XDG_RUNTIME_DIR; empty when the variable is
    // unset or does not name a folder of this user that only this user can enter.
    static QString defaultSocketPath();

    QString socketPath() const { return m_path; }

    struct HandOff
    {
        enum class Outcome {
            NoInstance, // nobody listens (or no channel): the launch is on its own
            Taken,      // the running instance took the files (and, with wait, is done with them)
            Lost,       // the running instance ended before it answered
        };
        Outcome outcome = Outcome::NoInstance;
        // What the running instance could not take, one line each.
        QStringList problems;
    };
    // Called once when the running instance has not taken the files within a second and a half,
    // with its process id, unless it has told the launch meanwhile what it waits for.
    using SlowNotice = std::function<void(qint64 process)>;
    // Called with each thing the running instance tells the launch while it waits.
    using Notice = std::function<void(const QString &text)>;

    // Sends the launch to the running instance and waits for its answer; with launch.wait, also
    // until the instance says it is done with the files or ends. Needs no application object.
    HandOff handOff(const Launch &launch, const SlowNotice &slow = {}, const Notice &notice = {});
    // The same for plain paths (relative ones are taken from the current folder).
    bool handOff(const QStringList &files);

    // Becomes the running instance: listens on the socket, replacing a socket of this user left by
    // an instance that is gone. False when there is no channel or the name is held by another.
    bool listen();
    bool isListening() const;

Q_SIGNALS:
    // A later launch sent its files (possibly none, which only asks to bring the window to the
    // front). The connection answers through acknowledge() and deletes itself once closed.
    void launchRequested(Tandor::InstanceConnection *connection);

private:
    void acceptConnection(int descriptor);

    QString m_path;
    ChannelServer *m_server = nullptr;
};

} // namespace Tandor
