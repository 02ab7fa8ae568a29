#pragma once

#include <QByteArray>
#include <QStringList>

namespace Tandor {

// The message a second launch sends to the running instance: the files it was asked to open.
//
// Layout: a 4-byte big-endian length of the body, then the body: the tag "tandor-open" and a NUL,
// then each path in the file system's own encoding followed by a NUL. Paths are absolute; a path
// cannot contain a NUL, so every path arrives exactly.
class InstanceMessage
{
public:
    // The largest message accepted, length field included.
    static constexpr qsizetype maxBytes = 64 * 1024;

    enum class State { Incomplete, Complete, Invalid };
    struct Decoded
    {
        State state = State::Incomplete;
        QStringList paths;
    };

    // Paths should be absolute; the sender makes them so. Null when the message would be too long.
    static QByteArray encode(const QStringList &paths);

    // Reads what arrived so far. Incomplete: wait for more. Invalid: not such a message, too long,
    // or more bytes than it announces. Complete: the paths, without the entries that are not
    // absolute paths (those are ignored).
    static Decoded decode(const QByteArray &received);
};

} // namespace Tandor
