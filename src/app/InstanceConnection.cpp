/*
 * Serves one launch from the instance's side. readAvailable() gathers bytes and descriptors until
 * the message is complete, keeps them in m_launch and emits received; after that the socket is
 * only watched for a hang-up. The receiver answers with acknowledge(), and for a waiting launch
 * with tell() and finally release(). Failures, hang-ups and final answers end in close(), which
 * schedules the object's deletion, so the pointer must not be kept beyond that.
 */
#include "app/InstanceConnection.h"

#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace Tandor {

namespace {

// How long a connected launch may take to send its message.
constexpr int receiveTimeoutMs = 5000;
// The most descriptors one message may bring (one per pane).
constexpr int mostDescriptors = 2;

// Keeps what can be shown on one line of the answer.
QByteArray oneLine(const QString &text)
{
    // A line break inside a problem text would otherwise split it, and a part reading "ok" would
    // be taken as the answer.
    QByteArray line = text.toUtf8();
    for (char &c : line) {
        if (c == '\n' || c == '\r' || c == '\0')
            c = ' ';
    }
    return line;
}

} // namespace

InstanceConnection::InstanceConnection(int descriptor, QObject *parent)
    : QObject(parent)
    , m_fd(descriptor)
{
    // readAvailable() reads until EAGAIN, which needs a non-blocking socket; a blocking one would
    // hold up the event loop.
    const int flags = ::fcntl(m_fd, F_GETFL);
    ::fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    ::fcntl(m_fd, F_SETFD, FD_CLOEXEC);
    struct ucred cred
    {
    };
    socklen_t len = sizeof cred;
    if (::getsockopt(m_fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) == 0)
        m_peerProcess = cred.pid;
    m_notifier = new QSocketNotifier(qintptr(m_fd), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &InstanceConnection::readAvailable);
    m_receiveDeadline = new QTimer(this);
    m_receiveDeadline->setSingleShot(true);
    connect(m_receiveDeadline, &QTimer::timeout, this, &InstanceConnection::close);
    // The deadline covers the whole message and is not renewed by partial data.
    m_receiveDeadline->start(receiveTimeoutMs);
}

InstanceConnection::~InstanceConnection()
{
    m_notifier->setEnabled(false);
    if (m_fd >= 0)
        ::close(m_fd);
}

void InstanceConnection::readAvailable()
{
    if (m_complete) {
        watchForHangUp();
        return;
    }
    char buffer[4096];
    alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int) * mostDescriptors)];
    for (;;) {
        // The header is built anew for each pass, because recvmsg() changes its control length.
        // The control buffer fits two descriptors; more of them set MSG_CTRUNC.
        iovec io{buffer, sizeof buffer};
        msghdr msg{};
        msg.msg_iov = &io;
        msg.msg_iovlen = 1;
        msg.msg_control = control;
        msg.msg_controllen = sizeof control;
        const ssize_t got = ::recvmsg(m_fd, &msg, MSG_CMSG_CLOEXEC);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        for (cmsghdr *c = CMSG_FIRSTHDR(&msg); c; c = CMSG_NXTHDR(&msg, c)) {
            if (c->cmsg_level != SOL_SOCKET || c->cmsg_type != SCM_RIGHTS)
                continue;
            const auto count = (c->cmsg_len - CMSG_LEN(0)) / sizeof(int);
            const auto *fds = reinterpret_cast<const int *>(CMSG_DATA(c));
            for (size_t i = 0; i < count; ++i)
                m_descriptors.push_back(adoptDescriptor(fds[i]));
        }
        // Nothing more will come (the launch gave up or is gone), descriptors were cut off, or
        // the bytes are not such a message: nothing is acted on.
        if (got <= 0 || (msg.msg_flags & MSG_CTRUNC)) {
            close();
            return;
        }
        m_received.append(buffer, got);
        const InstanceMessage::Decoded decoded = InstanceMessage::decode(m_received);
        if (decoded.state == InstanceMessage::State::Invalid) {
            close();
            return;
        }
        if (decoded.state == InstanceMessage::State::Incomplete)
            continue;
        // The number of descriptors that arrived must match the number announced, and there are
        // only two panes to fill.
        if (decoded.descriptorCount() != int(m_descriptors.size()) || decoded.entries.size() > 2) {
            close();
            return;
        }
        // Set before the signal, because its receiver may answer and close at once. The object
        // itself lives on until the event loop carries out deleteLater().
        m_complete = true;
        m_receiveDeadline->stop();
        m_launch.entries = decoded.entries;
        m_launch.wait = decoded.wait;
        m_launch.rules = Launch::rulesNamed(decoded.options);
        m_launch.descriptors = std::move(m_descriptors);
        m_descriptors.clear();
        Q_EMIT received(this);
        return;
    }
}

// After the message, the only thing a launch may do is hang up.
void InstanceConnection::watchForHangUp()
{
    if (senderIsGone()) {
        Q_EMIT senderGone(this);
        close();
    } else {
        char byte = 0;
        // The peeked byte stays in the socket and would wake the notifier again and again. Once it
        // is off, a hang-up shows only through senderIsGone().
        if (::recv(m_fd, &byte, 1, MSG_DONTWAIT | MSG_PEEK) > 0)
            m_notifier->setEnabled(false); // more than one message: not listened to
    }
}

bool InstanceConnection::senderIsGone() const
{
    if (m_fd < 0)
        return true;
    pollfd p{m_fd, POLLIN | POLLRDHUP, 0};
    // The timeout of 0 asks without waiting; a quiet socket counts as still connected.
    if (::poll(&p, 1, 0) <= 0)
        return false;
    return (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) != 0;
}

void InstanceConnection::send(const QByteArray &text)
{
    qsizetype sent = 0;
    while (m_fd >= 0 && sent < text.size()) {
        const ssize_t n =
            ::send(m_fd, text.constData() + sent, size_t(text.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            pollfd p{m_fd, POLLOUT, 0};
            // A full socket gets up to a second to drain. When it does not, n is still negative
            // and the rest of the text is dropped.
            if (::poll(&p, 1, 1000) > 0)
                continue;
        }
        if (n <= 0)
            return;
        sent += n;
    }
}

void InstanceConnection::acknowledge(const QStringList &problems)
{
    QByteArray answer;
    // Problems go before "ok", since a launch that does not wait stops reading there.
    for (const QString &problem : problems)
        answer += "! " + oneLine(problem) + '\n';
    answer += "ok\n";
    send(answer);
    if (!m_launch.wait)
        close();
}

void InstanceConnection::tell(const QString &notice)
{
    send("~ " + oneLine(notice) + '\n');
}

void InstanceConnection::release()
{
    // handOff() heeds "done" only after "ok", so acknowledge() must come first.
    send("done\n");
    close();
}

void InstanceConnection::close()
{
    // The notifier is turned off while the descriptor is still open, as its number may be reused
    // once closed. With m_fd at -1, a second call closes nothing again and send() does nothing.
    if (m_notifier)
        m_notifier->setEnabled(false);
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_descriptors.clear();
    deleteLater();
}

} // namespace Tandor
