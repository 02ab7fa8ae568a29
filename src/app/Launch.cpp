#include "app/Launch.h"

#include "files/LocalPath.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace Tandor {

namespace {

using Entry = InstanceMessage::Entry;

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

bool sameEntry(const struct stat &a, const struct stat &b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The path with every alias followed, in this process; empty when it has none that names the same
// entry (a pipe, a deleted file, a descriptor of this process only).
QByteArray canonicalPath(const QByteArray &absolute, const struct stat &entry)
{
    char *resolved = ::realpath(absolute.constData(), nullptr);
    if (!resolved)
        return QByteArray();
    const QByteArray canonical(resolved);
    std::free(resolved);
    struct stat st
    {
    };
    if (!canonical.startsWith('/') || ::stat(canonical.constData(), &st) != 0 ||
        !sameEntry(st, entry))
        return QByteArray();
    return canonical;
}

bool isFolder(const QByteArray &path)
{
    struct stat st
    {
    };
    return !path.isEmpty() && ::stat(path.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// The last part of a path as it was written ("63" of "/dev/fd/63"), trailing slashes dropped.
QString lastPart(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    return trimmed.mid(trimmed.lastIndexOf(QLatin1Char('/')) + 1);
}

// A folder beside a file stands for the file of the same name in it.
QStringList withFolderFilesNamed(QStringList files)
{
    if (files.size() != 2)
        return files;
    const std::array<bool, 2> folders{isFolder(LocalPath::toBytes(files[0])),
                                      isFolder(LocalPath::toBytes(files[1]))};
    if (folders[0] == folders[1])
        return files;
    const int folder = folders[0] ? 0 : 1;
    QString &named = files[folder];
    if (!named.endsWith(QLatin1Char('/')))
        named += QLatin1Char('/');
    named += lastPart(files[1 - folder]);
    return files;
}

} // namespace

SharedDescriptor adoptDescriptor(int descriptor)
{
    return SharedDescriptor(new int(descriptor), [](const int *fd) {
        if (*fd >= 0)
            ::close(*fd);
        delete fd;
    });
}

namespace {

// The options of InstanceMessage::comparisonOptions(), in order.
constexpr bool KestDiff::LineRules::*optionRules[] = {
    &KestDiff::LineRules::ignoreAllSpace,
    &KestDiff::LineRules::ignoreSpaceChange,
    &KestDiff::LineRules::ignoreCase,
    &KestDiff::LineRules::ignoreBlankLines,
};

} // namespace

QStringList Launch::optionNames(const KestDiff::LineRules &rules)
{
    QStringList names;
    for (size_t i = 0; i < std::size(optionRules); ++i) {
        if (rules.*optionRules[i])
            names.append(InstanceMessage::comparisonOptions()[qsizetype(i)]);
    }
    return names;
}

KestDiff::LineRules Launch::rulesNamed(const QStringList &options)
{
    KestDiff::LineRules rules;
    for (size_t i = 0; i < std::size(optionRules); ++i)
        rules.*optionRules[i] =
            options.contains(InstanceMessage::comparisonOptions()[qsizetype(i)]);
    return rules;
}

bool Launch::comparesFolders() const
{
    return entries.size() == 2 &&
           std::all_of(entries.begin(), entries.end(), [](const Entry &entry) {
               return entry.kind == Entry::Kind::Path && isFolder(LocalPath::toBytes(entry.text));
           });
}

Launch Launch::fromArguments(const QStringList &given, bool wait)
{
    const QStringList files = withFolderFilesNamed(given);
    Launch launch;
    launch.wait = wait;
    // A file that cannot be taken is told here, and its pane's title says the same.
    const auto unavailable = [&launch](const QString &problem) {
        launch.problems.append(problem);
        launch.entries.append(Entry{Entry::Kind::Unavailable, problem});
    };
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString &file = files[i];
        if (i >= 2) {
            launch.problems.append(
                QStringLiteral("%1: not opened: the window shows two files").arg(file));
            continue;
        }
        QByteArray absolute = LocalPath::toBytes(file);
        if (absolute.isEmpty() || absolute.contains('\0')) {
            unavailable(QStringLiteral("'%1': not a file name").arg(file));
            continue;
        }
        if (!absolute.startsWith('/'))
            absolute = LocalPath::toBytes(QDir::currentPath()) + '/' + absolute;
        struct stat st
        {
        };
        if (::stat(absolute.constData(), &st) != 0) {
            unavailable(QStringLiteral("%1: %2").arg(file, systemError(errno)));
            continue;
        }
        // A file this process cannot read is told here, in the words the user typed it in; the
        // instance would find the same.
        if (S_ISREG(st.st_mode) && ::access(absolute.constData(), R_OK) != 0) {
            unavailable(QStringLiteral("%1: %2").arg(file, systemError(errno)));
            continue;
        }
        // A device or a named pipe is read here and its bytes passed on, as a pipe's are: the
        // instance reads only regular files by their paths. /dev/null is the empty file.
        const bool special = !S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode);
        const QByteArray canonical = special ? QByteArray() : canonicalPath(absolute, st);
        if (!canonical.isEmpty()) {
            launch.entries.append(Entry{Entry::Kind::Path, LocalPath::fromBytes(canonical)});
            continue;
        }
        // Only this process can reach it: open it here. Opening never waits (a pipe's read end
        // opens at once, a named pipe without a writer too).
        int fd = -1;
        do {
            fd = ::open(absolute.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        } while (fd < 0 && errno == EINTR);
        if (fd < 0) {
            unavailable(QStringLiteral("%1: %2").arg(file, systemError(errno)));
            continue;
        }
        SharedDescriptor descriptor = adoptDescriptor(fd);
        if (::fstat(fd, &st) != 0 ||
            !(S_ISREG(st.st_mode) || S_ISFIFO(st.st_mode) || S_ISCHR(st.st_mode))) {
            unavailable(QStringLiteral("%1: not a file, a pipe or a character device").arg(file));
            continue;
        }
        launch.entries.append(Entry{Entry::Kind::Descriptor, file});
        launch.descriptors.push_back(std::move(descriptor));
    }
    return launch;
}

} // namespace Tandor
