#include "app/InstanceChannel.h"

#include "files/InstanceMessage.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tandor {

namespace {

// How long a connected launch may take to send its message.
constexpr int receiveTimeoutMs = 5000;
const char *const receivedProperty = "tandorReceived";

enum class NameState { Free, OwnSocket, Foreign };

NameState nameState(const QString &path)
{
    struct stat st
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return NameState::Free;
    if (S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid())
        return NameState::OwnSocket;
    return NameState::Foreign;
}

bool peerIsThisUser(qintptr descriptor)
{
    if (descriptor < 0)
        return false;
    struct ucred cred
    {
    };
    socklen_t len = sizeof cred;
    if (::getsockopt(int(descriptor), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 ||
        len != sizeof cred)
        return false;
    return cred.uid == ::geteuid();
}

bool someoneListens(const QString &path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool connected = probe.waitForConnected(1000);
    probe.abort();
    return connected;
}

// Keeps the characters that are safe in a file name.
QString nameSafe(const QString &s)
{
    QString out;
    for (const QChar c : s)
        out += (c.isLetterOrNumber() || c == QLatin1Char('.')) ? c : QLatin1Char('_');
    return out;
}

} // namespace

InstanceChannel::InstanceChannel(QString socketPath, QObject *parent)
    : QObject(parent)
    , m_path(std::move(socketPath))
{
}

InstanceChannel::~InstanceChannel() = default;

QString InstanceChannel::defaultSocketPath()
{
    const QString dir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (dir.isEmpty() || !QDir::isAbsolutePath(dir))
        return QString();
    struct stat st
    {
    };
    if (::stat(QFile::encodeName(dir).constData(), &st) != 0 || !S_ISDIR(st.st_mode) ||
        st.st_uid != ::geteuid() || (st.st_mode & 077) != 0)
        return QString();
    // One instance per display: an instance on another display would not be seen by the user.
    QString display = qEnvironmentVariable("WAYLAND_DISPLAY");
    if (display.isEmpty())
        display = qEnvironmentVariable("DISPLAY");
    QString name = QStringLiteral("tandor-instance");
    if (!display.isEmpty())
        name += QLatin1Char('-') + nameSafe(display);
    return QDir(dir).filePath(name);
}

bool InstanceChannel::handOff(const QStringList &files, int timeoutMs)
{
    if (m_path.isEmpty() || nameState(m_path) != NameState::OwnSocket)
        return false;
    QStringList absolute;
    for (const QString &file : files)
        absolute.append(QFileInfo(file).absoluteFilePath());
    const QByteArray message = InstanceMessage::encode(absolute);
    if (message.isNull())
        return false;

    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(timeoutMs) || !peerIsThisUser(socket.socketDescriptor()))
        return false;
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    QByteArray answer;
    while (answer.size() < 2 && socket.waitForReadyRead(timeoutMs))
        answer += socket.readAll();
    socket.abort();
    return answer.startsWith("ok");
}

bool InstanceChannel::listen()
{
    if (m_path.isEmpty() || m_server)
        return false;
    switch (nameState(m_path)) {
    case NameState::Foreign: return false;
    case NameState::OwnSocket:
        if (someoneListens(m_path))
            return false;
        // Ours, but nobody listens on it: the instance that made it is gone.
        QLocalServer::removeServer(m_path);
        break;
    case NameState::Free: break;
    }
    auto *server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_path)) {
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, &InstanceChannel::acceptConnection);
    return true;
}

bool InstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

void InstanceChannel::acceptConnection()
{
    while (QLocalSocket *socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsThisUser(socket->socketDescriptor())) {
            socket->abort();
            continue;
        }
        QTimer::singleShot(receiveTimeoutMs, socket, [socket] { socket->abort(); });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { readFrom(socket); });
        if (socket->bytesAvailable() > 0)
            readFrom(socket);
    }
}

void InstanceChannel::readFrom(QLocalSocket *socket)
{
    QByteArray received = socket->property(receivedProperty).toByteArray();
    received += socket->read(InstanceMessage::maxBytes + 1 - received.size());
    const InstanceMessage::Decoded decoded = InstanceMessage::decode(received);
    switch (decoded.state) {
    case InstanceMessage::State::Incomplete:
        socket->setProperty(receivedProperty, received);
        return;
    case InstanceMessage::State::Invalid: socket->abort(); return;
    case InstanceMessage::State::Complete: break;
    }
    socket->setProperty(receivedProperty, QVariant());
    disconnect(socket, &QLocalSocket::readyRead, this, nullptr);
    socket->write("ok");
    socket->flush();
    socket->disconnectFromServer();
    // Opening files runs the event loop; leave this socket's handler first.
    const QStringList files = decoded.paths;
    QTimer::singleShot(0, this, [this, files] { Q_EMIT filesRequested(files); });
}

} // namespace Tandor
