#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QLocalServer;
class QLocalSocket;

namespace Tandor {

// The channel that keeps one instance per user session: a second launch hands its files to the
// running instance and exits.
//
// The channel is a local socket in the user's runtime folder ($XDG_RUNTIME_DIR), which only that
// user can enter; without such a folder there is no channel and every launch runs on its own.
// Nobody else can take the part of the running instance: the socket must belong to the user before
// a launch connects to it, and a connection is accepted only from a process of the same user. A
// name held by anything else (another user's socket, a plain file) receives nothing and is left
// alone.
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

    // Sends the files (relative paths are taken from the current folder) to the running instance.
    // True when that instance confirmed it got them; false when there is none, when the name is
    // held by something that is not this user's socket, or when no answer came within the time.
    bool handOff(const QStringList &files, int timeoutMs = 3000);

    // Becomes the running instance: listens on the socket, replacing a socket of this user left by
    // an instance that is gone. False when there is no channel or the name is held by another.
    bool listen();
    bool isListening() const;

Q_SIGNALS:
    // A later launch asked to open these files (absolute paths, in its order; possibly none, which
    // only asks to bring the window to the front).
    void filesRequested(const QStringList &files);

private:
    void acceptConnection();
    void readFrom(QLocalSocket *socket);

    QString m_path;
    QLocalServer *m_server = nullptr;
};

} // namespace Tandor
