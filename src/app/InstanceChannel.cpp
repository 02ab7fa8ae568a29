#include "app/InstanceChannel.h"

#include "app/InstanceConnection.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>

#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace Tandor {

// A local server that hands each accepted connection over as a bare descriptor: a launch's
// descriptors come as ancillary data, which QLocalSocket would drop.
class ChannelServer : public QLocalServer
{
public:
    ChannelServer(std::function<void(int)> accepted, QObject *parent)
        : QLocalServer(parent)
        , m_accepted(std::move(accepted))
    {
    }

protected:
    // The base class is not called, so it makes no QLocalSocket and queues nothing. The callback
    // now owns the descriptor and has to close it or pass it on.
    void incomingConnection(quintptr descriptor) override { m_accepted(int(descriptor)); }

private:
    std::function<void(int)> m_accepted;
};

namespace {

enum class NameState { Free, OwnSocket, Foreign };

NameState nameState(const QString &path)
{
    struct stat st
    {
    };
    // lstat looks at the name itself, so a symbolic link, even to a socket of this user, counts as
    // Foreign.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return NameState::Free;
    if (S_ISSOCK(st.st_mode) && st.st_uid == ::geteuid())
        return NameState::OwnSocket;
    return NameState::Foreign;
}

bool peerIsThisUser(int descriptor)
{
    if (descriptor < 0)
        return false;
    struct ucred cred
    {
    };
    socklen_t len = sizeof cred;
    // The kernel supplies these credentials; they are not part of what the peer sends.
    if (::getsockopt(descriptor, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0 || len != sizeof cred)
        return false;
    return cred.uid == ::geteuid();
}

bool someoneListens(const QString &path)
{
    QLocalSocket probe;
    // The probe sends nothing, so a listening instance drops it without emitting launchRequested.
    probe.connectToServer(path);
    const bool connected = probe.waitForConnected(1000);
    probe.abort();
    return connected;
}

// After this long without an answer, a launch tells the user that it waits.
constexpr int slowNoticeMs = 1500;

// Sends all of `message`, the descriptors with its first byte.
bool sendMessage(int fd, const QByteArray &message,
                 const std::vector<SharedDescriptor> &descriptors)
{
    std::vector<char> control(CMSG_SPACE(sizeof(int) * descriptors.size()));
    qsizetype sent = 0;
    // A stream socket may take only part of the message, so the loop goes on from `sent`. The
    // descriptors go with the first part only; repeating them would hand the receiver duplicates.
    while (sent < message.size()) {
        iovec io{const_cast<char *>(message.constData()) + sent, size_t(message.size() - sent)};
        msghdr msg{};
        msg.msg_iov = &io;
        msg.msg_iovlen = 1;
        if (sent == 0 && !descriptors.empty()) {
            msg.msg_control = control.data();
            msg.msg_controllen = control.size();
            cmsghdr *c = CMSG_FIRSTHDR(&msg);
            c->cmsg_level = SOL_SOCKET;
            c->cmsg_type = SCM_RIGHTS;
            c->cmsg_len = CMSG_LEN(sizeof(int) * descriptors.size());
            auto *fds = reinterpret_cast<int *>(CMSG_DATA(c));
            for (size_t i = 0; i < descriptors.size(); ++i)
                fds[i] = *descriptors[i];
        }
        // MSG_NOSIGNAL turns a hung-up peer into an error return instead of a SIGPIPE, which would
        // end the process by default.
        const ssize_t n = ::sendmsg(fd, &msg, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        sent += n;
    }
    return true;
}

// Keeps the characters that are safe in a file name.
QString nameSafe(const QString &s)
{
    QString out;
    // A slash becomes "_" too, so a display name cannot lead into another folder; ":0" gives "_0".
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
    // Any permission for group or others rules the folder out: mode 0700 passes, while 0755 leaves
    // 055 and fails.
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

InstanceChannel::HandOff InstanceChannel::handOff(const Launch &launch, const SlowNotice &slow,
                                                  const Notice &notice)
{
    HandOff result;
    if (m_path.isEmpty() || nameState(m_path) != NameState::OwnSocket)
        return result;
    const QByteArray message =
        InstanceMessage::encode(launch.entries, launch.wait, Launch::optionNames(launch.rules));
    const QByteArray name = QFile::encodeName(m_path);
    sockaddr_un address{};
    if (message.isNull() || size_t(name.size()) >= sizeof address.sun_path)
        return result;
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, name.constData(), size_t(name.size()));
    const SharedDescriptor socket =
        adoptDescriptor(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    const int fd = *socket;
    if (fd < 0)
        return result;
    // A live instance accepts the connection even while it is stopped or busy: the kernel queues
    // it. Refused means nobody listens.
    int connected = -1;
    do {
        connected = ::connect(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address);
    } while (connected != 0 && errno == EINTR);
    if (connected != 0 || !peerIsThisUser(fd))
        return result;
    struct ucred cred
    {
    };
    socklen_t len = sizeof cred;
    ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len);
    if (!sendMessage(fd, message, launch.descriptors))
        return result;

    // From here on the message may be acted on: this launch waits for the answer, however long.
    result.outcome = HandOff::Outcome::Lost;
    bool noticed = !slow;
    bool taken = false;
    QByteArray pending;
    for (;;) {
        pollfd p{fd, POLLIN, 0};
        // Once the files are taken, a --wait launch waits without a word.
        const int ready = ::poll(&p, 1, noticed || taken ? -1 : slowNoticeMs);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            noticed = true;
            slow(cred.pid);
            continue;
        }
        char buffer[1024];
        const ssize_t got = ::recv(fd, buffer, sizeof buffer, 0);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return result; // the instance ended: before "ok" the files are lost, after it done
        pending.append(buffer, got);
        qsizetype end = 0;
        while ((end = pending.indexOf('\n')) >= 0) {
            const QByteArray line = pending.left(end);
            pending.remove(0, end + 1);
            if (line.startsWith("! ")) {
                result.problems.append(QString::fromUtf8(line.mid(2)));
            } else if (line.startsWith("~ ")) {
                // The instance has said what the launch waits for: no word of a slow instance.
                noticed = true;
                if (notice)
                    notice(QString::fromUtf8(line.mid(2)));
            } else if (line == "ok") {
                taken = true;
                result.outcome = HandOff::Outcome::Taken;
                if (!launch.wait)
                    return result;
            } else if (line == "done" && taken) {
                return result;
            }
        }
    }
}

bool InstanceChannel::handOff(const QStringList &files)
{
    // Lost gives false just like NoInstance; a caller that must tell them apart needs the other
    // overload.
    return handOff(Launch::fromArguments(files, false)).outcome == HandOff::Outcome::Taken;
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
    auto *server =
        new ChannelServer([this](int descriptor) { acceptConnection(descriptor); }, this);
    // The access option takes effect only when it is set before listen().
    server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!server->listen(m_path)) {
        delete server;
        return false;
    }
    // Set only on success, so a failed listen() can be tried again.
    m_server = server;
    return true;
}

bool InstanceChannel::isListening() const
{
    return m_server && m_server->isListening();
}

void InstanceChannel::acceptConnection(int descriptor)
{
    // The descriptor is this method's to close until an InstanceConnection takes it over.
    if (!peerIsThisUser(descriptor)) {
        ::close(descriptor);
        return;
    }
    auto *connection = new InstanceConnection(descriptor, this);
    connect(connection, &InstanceConnection::received, this, &InstanceChannel::launchRequested);
}

} // namespace Tandor
