#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace Tandor {

// The message a later launch sends to the running instance: the files it was asked to open.
//
// Layout: a 4-byte big-endian length of the body, then the body: the tag "tandor-open" and a NUL,
// then entries, each followed by a NUL:
//   "/..."   an absolute path, in the file system's own encoding, already resolved by the launch;
//   "|NAME"  a file the launch opened itself and passes along as an open descriptor (SCM_RIGHTS,
//            one descriptor per such entry, in order); NAME is what the pane's title shows;
//   "?TEXT"  a file the launch could not open: it takes its pane's turn and leaves the pane empty;
//            TEXT names it and says why, as the launch told its user;
//   "-wait"  the launch waits until the window is done with its files;
//   "-NAME"  a comparison option of the launch, NAME one of comparisonOptions() (the long name
//            of its command-line option: "ignore-case", ...).
// Other entries are ignored, so an instance that does not know an option compares without it. A
// path cannot contain a NUL, so every path arrives exactly.
class InstanceMessage
{
public:
    // The largest message accepted, length field included.
    static constexpr qsizetype maxBytes = 64 * 1024;

    // The comparison options a message may carry, in the order a message lists them.
    static const QStringList &comparisonOptions();

    struct Entry
    {
        enum class Kind { Path, Descriptor, Unavailable };
        Kind kind = Kind::Path;
        // The path (Path), the name to show (Descriptor), or the file and why it could not be
        // opened (Unavailable: "notes.txt: No such file or directory").
        QString text;
        bool operator==(const Entry &) const = default;
    };

    enum class State { Incomplete, Complete, Invalid };
    struct Decoded
    {
        State state = State::Incomplete;
        QList<Entry> entries;
        bool wait = false;
        // The comparison options given, each once, in the order of comparisonOptions().
        QStringList options;
        // The Path entries' paths.
        QStringList paths;
        // How many descriptors must come with the message.
        int descriptorCount() const;
    };

    // Null when the message would be too long. Paths should be absolute (the sender makes them
    // so); names must not hold a NUL. Options other than comparisonOptions() are left out.
    static QByteArray encode(const QList<Entry> &entries, bool wait = false,
                             const QStringList &options = {});
    static QByteArray encode(const QStringList &paths);

    // Reads what arrived so far. Incomplete: wait for more. Invalid: not such a message, too long,
    // or more bytes than it announces. Complete: the entries, without those that are not one of
    // the kinds above (those are ignored).
    static Decoded decode(const QByteArray &received);
};

} // namespace Tandor
