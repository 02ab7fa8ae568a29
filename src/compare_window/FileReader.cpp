#include "compare_window/FileReader.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The entry a path stands for with an alias followed to its target; empty for a dangling alias.
QString followAlias(const QString &path)
{
    const QFileInfo info(path);
    if (!info.isSymLink())
        return info.absoluteFilePath();
    return info.canonicalFilePath();
}

bool isRegularFile(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Opens a regular file read-only without ever blocking; -1 for anything else.
int openRegularFile(const QString &path)
{
    if (!isRegularFile(path))
        return -1;
    int fd = -1;
    do {
        fd = ::open(QFile::encodeName(path).constData(),
                    O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return -1;
    // The entry may have been replaced between the check and the open: check what was opened.
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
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
    if (path.isEmpty())
        return;
    const QString target = followAlias(path);
    if (target.isEmpty())
        return;
    m_fd = openRegularFile(target);
    if (m_fd < 0)
        return;
    m_atEnd = false;
    m_resolvedPath = target;
    struct stat st {};
    if (::fstat(m_fd, &st) == 0 && st.st_size > 0)
        m_sizeHint = static_cast<qsizetype>(st.st_size);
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

// The bytes go straight into `bytes`: within its reserved room nothing is allocated or copied.
qsizetype FileReader::appendTo(QByteArray &bytes, qsizetype maxBytes)
{
    if (m_fd < 0 || m_atEnd || maxBytes <= 0)
        return 0;
    const qsizetype start = bytes.size();
    bytes.resize(start + maxBytes);
    qsizetype filled = 0;
    while (filled < maxBytes) {
        const ssize_t got = ::read(m_fd, bytes.data() + start + filled, size_t(maxBytes - filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            m_atEnd = true;
            break;
        }
        filled += got;
    }
    bytes.resize(start + filled);
    return filled;
}

void FileReader::close()
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
    m_atEnd = true;
}

QString FileReader::displayName() const
{
    return QFileInfo(m_resolvedPath).fileName();
}
