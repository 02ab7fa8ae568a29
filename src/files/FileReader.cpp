#include "files/FileReader.h"

#include "files/LocalPath.h"

#include <QDir>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Tandor {

namespace {

QString systemReason(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// The entry a path stands for, as an absolute path, with an alias followed to its target; empty
// for a dangling alias or a loop of aliases, with the system's reason in `why`. Works on the
// path's bytes, so that names that are not UTF-8 are kept.
QByteArray followAlias(const QByteArray &path, QString &why)
{
    const QByteArray absolute =
        path.startsWith('/') ? path : LocalPath::toBytes(QDir::currentPath()) + '/' + path;
    struct stat st
    {
    };
    if (::lstat(absolute.constData(), &st) != 0 || !S_ISLNK(st.st_mode))
        return absolute;
    char *target = ::realpath(absolute.constData(), nullptr);
    if (!target) {
        why = systemReason(errno);
        return QByteArray();
    }
    QByteArray resolved(target);
    std::free(target);
    return resolved;
}

// Why an entry of this kind is never read; empty for a regular file.
QString whyNotRegular(const struct stat &st)
{
    if (S_ISREG(st.st_mode))
        return QString();
    return S_ISDIR(st.st_mode) ? QStringLiteral("is a folder")
                               : QStringLiteral("not a regular file");
}

// Opens a regular file read-only without ever blocking; -1 for anything else, with the reason in
// `why`.
int openRegularFile(const QByteArray &path, QString &why)
{
    struct stat st
    {
    };
    if (::stat(path.constData(), &st) != 0) {
        why = systemReason(errno);
        return -1;
    }
    why = whyNotRegular(st);
    if (!why.isEmpty())
        return -1;
    int fd = -1;
    do {
        fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        why = systemReason(errno);
        return -1;
    }
    // The entry may have been replaced between the check and the open: check what was opened.
    if (::fstat(fd, &st) != 0) {
        why = systemReason(errno);
    } else {
        why = whyNotRegular(st);
    }
    if (!why.isEmpty()) {
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

} // namespace

FileReader::FileReader(const QString &path)
{
    const QByteArray bytes = LocalPath::toBytes(path);
    if (bytes.isEmpty() || bytes.contains('\0')) {
        m_whyNotOpen = QStringLiteral("not a file name");
        return;
    }
    const QByteArray target = followAlias(bytes, m_whyNotOpen);
    if (target.isEmpty())
        return;
    m_fd = openRegularFile(target, m_whyNotOpen);
    if (m_fd < 0)
        return;
    m_atEnd = false;
    m_resolvedPath = LocalPath::fromBytes(target);
    struct stat st
    {
    };
    if (::fstat(m_fd, &st) == 0 && st.st_size > 0) {
        m_sizeHint = static_cast<qsizetype>(st.st_size);
        m_leftToRead = m_sizeHint;
    }
}

FileReader::~FileReader()
{
    close();
}

QByteArray FileReader::read(qsizetype maxBytes)
{
    QByteArray bytes;
    appendTo(bytes, maxBytes);
    return bytes;
}

qsizetype FileReader::appendTo(QByteArray &bytes, qsizetype maxBytes)
{
    if (m_fd < 0 || m_atEnd || maxBytes <= 0)
        return 0;
    qsizetype added = 0;
    while (added < maxBytes) {
        if (m_aheadPos == m_ahead.size() && !readAhead(maxBytes - added)) {
            m_atEnd = true;
            break;
        }
        const qsizetype take = std::min(maxBytes - added, m_ahead.size() - m_aheadPos);
        bytes.append(m_ahead.constData() + m_aheadPos, take);
        m_aheadPos += take;
        added += take;
    }
    // The size at the open reached: the end, without a read that would find appended bytes.
    if (m_leftToRead == 0 && m_aheadPos == m_ahead.size())
        m_atEnd = true;
    return added;
}

bool FileReader::readAhead(qsizetype wanted)
{
    if (m_streamEnded || m_leftToRead == 0)
        return false;
    constexpr qsizetype mostAhead = 64 * 1024;
    const qsizetype size = std::min(std::max(wanted, m_nextRead), m_leftToRead);
    m_nextRead = std::min(m_nextRead * 2, mostAhead);
    m_ahead.resize(size);
    m_aheadPos = 0;
    qsizetype filled = 0;
    while (filled < size) {
        const ssize_t got = ::read(m_fd, m_ahead.data() + filled, size_t(size - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            m_streamEnded = true;
            m_failed = got < 0;
            // Bytes were still to come up to the size at the open: the file got shorter, if its
            // size says so now. (The attributes of /sys report a size their text never has.)
            struct stat st
            {
            };
            m_endedEarly =
                got == 0 && m_sizeHint > 0 && ::fstat(m_fd, &st) == 0 && st.st_size < m_sizeHint;
            break;
        }
        filled += got;
    }
    m_ahead.resize(filled);
    m_leftToRead -= filled;
    return filled > 0;
}

void FileReader::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_atEnd = true;
    m_ahead = QByteArray();
    m_aheadPos = 0;
}

QString FileReader::displayName() const
{
    // Shown, not used as a path: bytes that are not UTF-8 show as U+FFFD.
    const QByteArray path = LocalPath::toBytes(m_resolvedPath);
    return QString::fromUtf8(path.mid(path.lastIndexOf('/') + 1));
}

} // namespace Tandor
