#include "app/LaunchQueue.h"

#include "app/App.h"
#include "app/InstanceConnection.h"
#include "compare_window/DiffWin.h"
#include "files/DescriptorReader.h"
#include "files/LocalPath.h"

#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tandor {

namespace {

using Entry = InstanceMessage::Entry;

// Why a path cannot be read into a pane; empty when it can.
QString whyUnreadable(const QString &path)
{
    const QByteArray bytes = LocalPath::toBytes(path);
    struct stat st
    {
    };
    if (::stat(bytes.constData(), &st) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return QStringLiteral("is a folder");
    if (!S_ISREG(st.st_mode))
        return QStringLiteral("not a regular file");
    if (::access(bytes.constData(), R_OK) != 0)
        return QString::fromLocal8Bit(std::strerror(errno));
    return QString();
}

void printProblems(const QStringList &problems)
{
    for (const QString &problem : problems)
        std::fprintf(stderr, "tandor: %s\n", problem.toLocal8Bit().constData());
}

} // namespace

LaunchQueue::LaunchQueue(App &app, QObject *parent)
    : QObject(parent)
    , m_app(app)
{
    connect(&app, &App::documentOpening, this, &LaunchQueue::releaseWaiting);
}

LaunchQueue::~LaunchQueue() = default;

void LaunchQueue::addOwn(Launch launch)
{
    m_queue.push_back(Pending{std::move(launch), nullptr, true});
    startNext();
}

void LaunchQueue::addFrom(InstanceConnection *connection)
{
    m_queue.push_back(Pending{connection->launch(), connection, false});
    // A sender that hangs up while its pipe is read leaves the reading unfinished.
    connect(connection, &InstanceConnection::senderGone, this, [this](InstanceConnection *gone) {
        if (m_busy && m_current.from == gone && m_reader) {
            m_reader->cancel();
            m_reader->deleteLater();
            finish();
        }
    });
    startNext();
}

void LaunchQueue::start()
{
    connect(m_app.comparisonWindow(), &DiffWin::filesDropped, this, &LaunchQueue::releaseWaiting,
            Qt::UniqueConnection);
    m_started = true;
    startNext();
}

void LaunchQueue::releaseWaiting()
{
    const QList<QPointer<InstanceConnection>> waiting = std::exchange(m_waiting, {});
    for (const QPointer<InstanceConnection> &connection : waiting) {
        if (connection)
            connection->release();
    }
}

void LaunchQueue::startNext()
{
    while (m_started && !m_busy && !m_queue.empty() && !m_app.isQuitting()) {
        Pending next = std::move(m_queue.front());
        m_queue.pop_front();
        // A launch that gave up is not acted on: it may already have told its user so.
        if (!next.own && (!next.from || next.from->senderIsGone()))
            continue;
        m_busy = true;
        m_current = std::move(next);
        m_nextDescriptor = 0;
        m_problems.clear();
        DiffWin *win = m_app.comparisonWindow();
        if (!m_current.own) {
            win->setWindowState((win->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
            win->show();
            win->raise();
            win->activateWindow();
        }
        if (!m_current.launch.entries.isEmpty()) {
            releaseWaiting();
            m_app.endOpenBatch();
        }
        loadFrom(0);
    }
}

// Loads entry `index` and those after it; returns early while a pipe is read, whose end goes on.
void LaunchQueue::loadFrom(int index)
{
    const QList<Entry> &entries = m_current.launch.entries;
    for (int i = index; i < int(entries.size()) && i < 2; ++i) {
        if (m_app.isQuitting())
            return;
        const Entry &entry = entries[i];
        switch (entry.kind) {
        case Entry::Kind::Unavailable: break; // the launch has said why
        case Entry::Kind::Path: {
            const QString why = whyUnreadable(entry.text);
            if (!why.isEmpty()) {
                m_problems.append(QStringLiteral("%1: %2").arg(entry.text, why));
                break;
            }
            const QPointer<LaunchQueue> self(this);
            const QString problem = m_app.comparisonWindow()->loadFile(entry.text, i);
            if (!self || m_app.isQuitting())
                return;
            if (!problem.isEmpty())
                m_problems.append(QStringLiteral("%1: %2").arg(entry.text, problem));
            trace(i, entry.text);
            break;
        }
        case Entry::Kind::Descriptor: {
            const SharedDescriptor &descriptor = m_current.launch.descriptors[m_nextDescriptor++];
            auto *reader =
                new DescriptorReader(::fcntl(*descriptor, F_DUPFD_CLOEXEC, 0), pipeLimit, this);
            m_reader = reader;
            const QString name = entry.text;
            connect(reader, &DescriptorReader::finished, this,
                    [this, reader, i, name](const QByteArray &bytes, bool cutShort) {
                        reader->deleteLater();
                        if (m_app.isQuitting())
                            return;
                        const QString title =
                            cutShort ? DiffWin::cutShortTitle(name, bytes.size()) : name;
                        if (cutShort)
                            m_problems.append(QStringLiteral("%1: %2").arg(
                                name, DiffWin::cutShortNote(bytes.size())));
                        m_app.comparisonWindow()->showBytes(i, bytes, title);
                        trace(i, name);
                        loadFrom(i + 1);
                    });
            return;
        }
        }
    }
    finish();
}

void LaunchQueue::finish()
{
    if (m_current.own)
        printProblems(m_problems);
    else if (m_current.from)
        m_current.from->acknowledge(m_problems);
    if (m_current.from && m_current.launch.wait)
        m_waiting.append(m_current.from);
    m_current = Pending{};
    m_busy = false;
    QTimer::singleShot(0, this, &LaunchQueue::startNext);
}

// With TANDOR_TRACE_LOADS set, each pane a launch filled is reported on standard error, so that
// tests can see what an instance in another process took.
void LaunchQueue::trace(int index, const QString &name)
{
    static const bool tracing = !qEnvironmentVariableIsEmpty("TANDOR_TRACE_LOADS");
    if (!tracing)
        return;
    const QByteArray &bytes = m_app.comparisonWindow()->fileBytes(index);
    std::fprintf(stderr, "tandor[%d]: pane %d took %s (%lld bytes): %s\n", int(::getpid()), index,
                 name.toLocal8Bit().constData(), static_cast<long long>(bytes.size()),
                 bytes.left(40).toHex().constData());
    std::fflush(stderr);
}

} // namespace Tandor
