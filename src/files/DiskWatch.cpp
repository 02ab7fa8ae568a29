#include "files/DiskWatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSet>
#include <QTimer>

#include <sys/stat.h>

#include <utility>

namespace Tandor {

namespace {

// Long enough for a save by rename (or remove and write) to be over, short enough to feel at once.
constexpr int settleMs = 150;

} // namespace

DiskWatch::Stamp DiskWatch::stampOf(const QString &path)
{
    struct stat st
    {
    };
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &st) != 0)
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
    , m_watcher(new QFileSystemWatcher(this))
    , m_settle(new QTimer(this))
{
    m_settle->setSingleShot(true);
    m_settle->setInterval(settleMs);
    connect(m_settle, &QTimer::timeout, this, &DiskWatch::check);
    connect(m_watcher, &QFileSystemWatcher::fileChanged, m_settle, qOverload<>(&QTimer::start));
    connect(m_watcher, &QFileSystemWatcher::directoryChanged, m_settle,
            qOverload<>(&QTimer::start));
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

// The watcher watches a file's inode: one replaced by rename is not the file at the path any more,
// so the files are watched afresh each time; their folders tell of files that come and go.
void DiskWatch::updatePaths()
{
    if (!m_watcher->files().isEmpty())
        m_watcher->removePaths(m_watcher->files());
    QSet<QString> wanted;
    for (const Watched &watched : m_watched) {
        if (watched.path.isEmpty())
            continue;
        const QFileInfo info(watched.path);
        if (info.exists())
            wanted.insert(watched.path);
        if (info.dir().exists())
            wanted.insert(info.absolutePath());
    }
    const QStringList watching = m_watcher->directories();
    QStringList gone;
    for (const QString &path : std::as_const(watching)) {
        if (!wanted.remove(path))
            gone << path;
    }
    if (!gone.isEmpty())
        m_watcher->removePaths(gone);
    if (!wanted.isEmpty())
        m_watcher->addPaths(QStringList(wanted.begin(), wanted.end()));
}

} // namespace Tandor
