/*
 * Makes files, named pipes, sockets and links in a folder the caller supplies, and generates
 * recognisable file content. Each maker returns the new entry's path, or an empty string when the
 * entry could not be made, so a test can check its fixture before using it. Removing the entries
 * is left to the folder's owner.
 */
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>

// Fixture entries made in a test's temporary folder.
namespace FileFixtures {

inline QString writeFile(const QDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QString();
    file.write(bytes);
    // The file is closed, and its buffer flushed, as the function returns, so the caller can read
    // the bytes at once.
    return path;
}

// Bytes 0..255 repeated, so that any misplaced chunk shows.
inline QByteArray patterned(qsizetype size, char salt = 0)
{
    QByteArray bytes(size, Qt::Uninitialized);
    // The term i / 1024 shifts the pattern by one for each block of 1024: byte 0 is 0 and byte
    // 1024 is 1 with no salt. Without it all such blocks would be equal, and swapped ones would go
    // unnoticed.
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + salt + i / 1024) & 0xFF);
    return bytes;
}

inline QString makeFifo(const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0 ? path : QString();
}

// A socket entry in the file system (bound, never listening).
inline QString makeSocketEntry(const QDir &dir, const QString &name)
{
    const QString path = dir.filePath(name);
    const QByteArray encoded = QFile::encodeName(path);
    sockaddr_un addr{};
    // A path as long as sun_path is refused too, which leaves room for the closing NUL that the
    // zeroed addr provides.
    if (size_t(encoded.size()) >= sizeof addr.sun_path)
        return QString();
    addr.sun_family = AF_UNIX;
    std::memcpy(addr.sun_path, encoded.constData(), size_t(encoded.size()));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return QString();
    // bind creates the entry in the file system, and closing the descriptor does not remove it.
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) == 0;
    ::close(fd);
    return bound ? path : QString();
}

inline QString makeLink(const QDir &dir, const QString &name, const QString &target)
{
    const QString path = dir.filePath(name);
    // The target need not exist, which is how dangling links are made.
    return QFile::link(target, path) ? path : QString();
}

} // namespace FileFixtures
