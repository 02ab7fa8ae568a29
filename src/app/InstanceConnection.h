#pragma once

#include "app/Launch.h"
#include "files/InstanceMessage.h"

#include <QObject>
#include <QStringList>

class QSocketNotifier;
class QTimer;

namespace Tandor {

// One launch connected to the running instance: receives its message and the descriptors that
// come with it, then answers on the same connection. The answer is lines of text:
//   "~ TEXT"  (before "ok") why the launch still waits, for the user;
//   "! TEXT"  a file that could not be given its pane, and why;
//   "ok"      the instance has taken the files (read them to their end);
//   "done"    (--wait only) the window has moved on: its panes got other files.
// A connection that ends before "ok" was not acted on, or only in part if the instance ended.
class InstanceConnection : public QObject
{
    Q_OBJECT
public:
    // Takes over `descriptor`, an accepted connection of this user.
    explicit InstanceConnection(int descriptor, QObject *parent = nullptr);
    ~InstanceConnection() override;

    // The launch the message asks for (after received()).
    Launch launch() const { return m_launch; }
    qint64 peerProcess() const { return m_peerProcess; }

    // True when the launch has hung up: it gave up waiting, and its message must not be acted on.
    bool senderIsGone() const;

    // Tells the launch its files were taken, with the problems met; a launch that waits keeps the
    // connection until release(), any other is closed.
    void acknowledge(const QStringList &problems);
    // Tells a waiting launch that the window is done with its files, and closes.
    void release();
    // Tells the launch, before its answer, why it still waits.
    void tell(const QString &notice);

Q_SIGNALS:
    // A whole, valid message arrived.
    void received(Tandor::InstanceConnection *connection);
    // The launch hung up after its message arrived.
    void senderGone(Tandor::InstanceConnection *connection);

private:
    void readAvailable();
    void watchForHangUp();
    void send(const QByteArray &text);
    void close();

    int m_fd = -1;
    qint64 m_peerProcess = 0;
    QSocketNotifier *m_notifier = nullptr;
    QTimer *m_receiveDeadline = nullptr;
    QByteArray m_received;
    std::vector<SharedDescriptor> m_descriptors;
    bool m_complete = false;
    Launch m_launch;
};

} // namespace Tandor
