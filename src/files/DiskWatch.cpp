#include "files/DiskWatch.h"

#include "files/LocalPath.h"

#include <QSocketNotifier>
#include <QTimer>

#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <utility>

namespace Tandor {

namespace {

// Long enough for a save by rename (or remove and write) to be over, short enough to feel at once.
constexpr int settleMs = 150;

// What a change of the file itself, or of its folder's entries, is.
constexpr std::uint32_t fileEvents =
    IN_MODIFY | IN_ATTRIB | IN_CLOSE_WRITE | IN_MOVE_SELF | IN_DELETE_SELF;
constexpr std::uint32_t folderEvents =
    IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_ATTRIB | IN_MOVE_SELF | IN_DELETE_SELF;

bool existsAt(const QByteArray &path)
{
    struct stat st
    {
    };
    return ::stat(path.constData(), &st) == 0;
}

// The folder that holds the entry at `path`.
QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    if (slash < 0)
        return QByteArrayLiteral(".");
    return slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
}

} // namespace

DiskWatch::Stamp DiskWatch::stampOf(const QString &path)
{
    struct stat st
    {
    };
    if (path.isEmpty() || ::stat(LocalPath::toBytes(path).constData(), &st) != 0)
        return {};
    Stamp stamp;
    stamp.exists = true;
    stamp.device = static_cast<std::uint64_t>(st.st_dev);
    stamp.inode = static_cast<std::uint64_t>(st.st_ino);
    stamp.size = static_cast<std::int64_t>(st.st_size);
    stamp.modifiedNs =
        static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
    return stamp;
}

DiskWatch::DiskWatch(QObject *parent)
    : QObject(parent)
    , m_inotify(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    , m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(settleMs);
    connect(m_settle, &QTimer::timeout, this, &DiskWatch::check);
    if (m_inotify >= 0) {
        m_events = new QSocketNotifier(m_inotify, QSocketNotifier::Read, this);
        connect(m_events, &QSocketNotifier::activated, this, &DiskWatch::readEvents);
    }
}

DiskWatch::~DiskWatch()
{
    if (m_inotify >= 0)
        ::close(m_inotify);
}

void DiskWatch::watch(int index, const QString &path, const Stamp &stamp)
{
    Watched &watched = m_watched[static_cast<size_t>(index)];
    watched.path = path;
    watched.stamp = stamp;
    updatePaths();
    setState(index, State::Unchanged);
    // A change between the stamp and now is not missed.
    m_settle->start();
}

void DiskWatch::forget(int index)
{
    m_watched[static_cast<size_t>(index)] = {};
    updatePaths();
    setState(index, State::Unchanged);
}

void DiskWatch::swapPanes()
{
    std::swap(m_watched[0], m_watched[1]);
    if (m_watched[0].state != m_watched[1].state) {
        Q_EMIT stateChanged(0);
        Q_EMIT stateChanged(1);
    }
}

void DiskWatch::check()
{
    for (int i = 0; i < 2; ++i) {
        const Watched &watched = m_watched[static_cast<size_t>(i)];
        if (watched.path.isEmpty())
            continue;
        const Stamp now = stampOf(watched.path);
        setState(i, !now.exists            ? State::Deleted
                    : now == watched.stamp ? State::Unchanged
                                           : State::Changed);
    }
    updatePaths();
}

void DiskWatch::setState(int index, State state)
{
    Watched &watched = m_watched[static_cast<size_t>(index)];
    if (watched.state == state)
        return;
    watched.state = state;
    Q_EMIT stateChanged(index);
}

// A watch follows a file's inode: one replaced by rename is not the file at the path any more,
// so the files are watched afresh each time (a path whose inode is the same keeps its watch);
// their folders tell of files that come and go.
void DiskWatch::updatePaths()
{
    if (m_inotify < 0)
        return;
    std::map<QByteArray, int> watches;
    auto add = [&](const QByteArray &path, std::uint32_t events) {
        const int wd = ::inotify_add_watch(m_inotify, path.constData(), events);
        if (wd >= 0)
            watches[path] = wd;
    };
    for (const Watched &watched : m_watched) {
        if (watched.path.isEmpty())
            continue;
        const QByteArray path = LocalPath::toBytes(watched.path);
        if (existsAt(path))
            add(path, fileEvents);
        const QByteArray folder = folderOf(path);
        if (existsAt(folder))
            add(folder, folderEvents);
    }
    std::set<int> kept;
    for (const auto &[path, wd] : watches)
        kept.insert(wd);
    for (const auto &[path, wd] : m_watches) {
        if (!kept.count(wd))
            ::inotify_rm_watch(m_inotify, wd);
    }
    m_watches = std::move(watches);
}

void DiskWatch::readEvents()
{
    alignas(inotify_event) char buffer[4096];
    bool changed = false;
    for (;;) {
        const ssize_t got = ::read(m_inotify, buffer, sizeof buffer);
        if (got <= 0) {
            if (got < 0 && errno == EINTR)
                continue;
            break;
        }
        for (ssize_t at = 0; at < got;) {
            const auto *event = reinterpret_cast<const inotify_event *>(buffer + at);
            // A watch that ends (removed here, or its file gone) tells nothing new by itself.
            if (!(event->mask & IN_IGNORED))
                changed = true;
            at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
        }
    }
    if (changed)
        m_settle->start();
}

} // namespace Tandor
