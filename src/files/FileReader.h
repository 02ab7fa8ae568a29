#pragma once

#include <QByteArray>
#include <QString>

namespace Tandor {

// A file opened for reading as a binary stream, read in chunks. Only a regular file opens: an
// alias (symbolic link) is followed to what it refers to, and a missing entry, a dangling link, a
// folder, an entry without read permission, a named pipe, a socket or a device yields no stream.
// The entry's type is checked before it is opened and again on the open descriptor, and the open
// itself never waits (a named pipe without a writer would block an ordinary open for ever).
//
// A stream ends at the size the file had when it was opened: what is appended later is not read,
// so a file that keeps growing still ends. It ends sooner when a read returns nothing (the file was
// cut shorter meanwhile: endedEarly) or fails (a read error in the middle is taken as the end of
// the file). Files
// that report size 0 (the generated files of /proc and /sys) are read to their end, but no further
// than zeroSizeLimit bytes, so that a file that was empty at the open and grows also ends.
//
// Chunks are served from bytes read ahead: the first reads ask for one kilobyte and each read after
// asks for twice as much as the one before, up to 64 KiB, so that a small file is read as it is
// asked for and a big one in few system calls.
class FileReader
{
public:
    explicit FileReader(const QString &path);
    ~FileReader();

    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;

    // True when a stream resulted from the open.
    bool isOpen() const { return m_fd >= 0; }
    // Why no stream resulted, empty when one did: the system's reason ("No such file or
    // directory", "Permission denied", "Too many levels of symbolic links"), or "is a folder",
    // "not a regular file" for the entries that are never read.
    QString whyNotOpen() const { return m_whyNotOpen; }
    // True once a read found the end of the stream (or failed), and for a stream that did not open.
    bool atEnd() const { return m_atEnd; }
    // True when the stream ended because a read failed (an input/output error), not at the end of
    // the file.
    bool failed() const { return m_failed; }
    // True when the stream ended before the size the file had when it was opened, a read finding
    // the end sooner, and the file is smaller now: it got shorter while it was read.
    bool endedEarly() const { return m_endedEarly; }

    // Reads up to maxBytes, fewer only at the end of the stream; the bytes are returned unchanged.
    QByteArray read(qsizetype maxBytes);
    // Reads up to maxBytes onto the end of `bytes`, fewer only at the end of the stream; returns
    // how many were added.
    qsizetype appendTo(QByteArray &bytes, qsizetype maxBytes);
    // The size the file system reported when the file was opened (0 when unknown): the most the
    // stream gives when it is above 0.
    qsizetype sizeHint() const { return m_sizeHint; }
    // The most read from a file that reported size 0.
    static constexpr qsizetype zeroSizeLimit = qsizetype(64) << 20;
    void close();

    // The entry read, after the alias was followed; empty when nothing opened.
    QString resolvedPath() const { return m_resolvedPath; }
    // The name the user knows the entry by: its file name, without the folder it lies in.
    QString displayName() const;

private:
    // Reads ahead at least `wanted` bytes (fewer only at the end of the stream); false when
    // nothing more came.
    bool readAhead(qsizetype wanted);

    int m_fd = -1;
    bool m_streamEnded = false;
    bool m_failed = false;
    bool m_endedEarly = false;
    QString m_whyNotOpen;
    QByteArray m_ahead;
    qsizetype m_aheadPos = 0;
    qsizetype m_nextRead = 1024;
    bool m_atEnd = true;
    qsizetype m_sizeHint = 0;
    // Bytes the stream may still read from the file.
    qsizetype m_leftToRead = zeroSizeLimit;
    QString m_resolvedPath;
};

} // namespace Tandor
