#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include <array>
#include <cstdint>
#include <map>

class QSocketNotifier;
class QTimer;

namespace Tandor {

// Keeps an eye on the files shown in the two panes: whether each is still on disk as it was when
// it was read. A file counts as changed when its identity (device and inode), size or modification
// time differ from those taken before it was read, and as deleted when nothing is at its path. An
// editor that saves by writing a new file and renaming it over the old one leaves a new file at
// the path: that counts as changed, and the watch goes on with the file at the path. The signals of
// the file system are gathered for a moment before the files are looked at, so a save that briefly
// removes the file is seen as the change it is. Nothing is read, only looked at.
//
// Paths are those LocalPath makes: the file system is asked with their own bytes (through
// inotify, not QFileSystemWatcher, which would convert a name that is not UTF-8 and watch
// another), so a file of any name is watched.
class DiskWatch : public QObject
{
    Q_OBJECT
public:
    enum class State { Unchanged, Changed, Deleted };

    // What a file on disk is, as far as telling a change goes.
    struct Stamp
    {
        bool exists = false;
        std::uint64_t device = 0;
        std::uint64_t inode = 0;
        std::int64_t size = 0;
        std::int64_t modifiedNs = 0;
        bool operator==(const Stamp &) const = default;
    };
    // The stamp of the file at `path` now (an alias is followed).
    static Stamp stampOf(const QString &path);

    explicit DiskWatch(QObject *parent = nullptr);
    ~DiskWatch() override;

    // Watches `path` for pane `index`, as the file was when `stamp` was taken.
    void watch(int index, const QString &path, const Stamp &stamp);
    // Pane `index` shows no file (any more).
    void forget(int index);
    // The panes exchanged their texts.
    void swapPanes();
    State state(int index) const { return m_watched[static_cast<size_t>(index)].state; }
    // The stamp pane `index`'s file is compared with.
    const Stamp &stamp(int index) const { return m_watched[static_cast<size_t>(index)].stamp; }
    // Looks at the files now, as the file system's signals lead to after a moment.
    void check();

Q_SIGNALS:
    // Pane `index`'s state changed (also when a new watch or forget resets it).
    void stateChanged(int index);

private:
    void setState(int index, State state);
    // The watches follow the watched files and their folders (a file that is replaced or comes
    // back is seen through its folder).
    void updatePaths();
    // Reads what the file system told; anything but the end of a watch leads to a look.
    void readEvents();

    struct Watched
    {
        QString path;
        Stamp stamp;
        State state = State::Unchanged;
    };
    std::array<Watched, 2> m_watched;
    // The inotify descriptor, and its watches by the path bytes they were added for.
    int m_inotify = -1;
    QSocketNotifier *m_events = nullptr;
    std::map<QByteArray, int> m_watches;
    QTimer *m_settle = nullptr;
};

} // namespace Tandor
