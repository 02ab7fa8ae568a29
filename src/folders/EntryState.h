#pragma once

#include <cstdint>

namespace Tandor::Folders {

// What a name is on one side of the comparison. With links followed, a link is what it leads
// to (SideInfo::viaLink says it was one); Symlink is seen only when links are not followed.
enum class Kind : uint8_t {
    Absent, // no such name on this side
    File,
    Folder,
    Symlink,
    Fifo,
    CharDevice,
    BlockDevice,
    Socket,
    Unknown, // could not be looked at (SideInfo::error says why), or was not (lookAtOneSided)
};

// Where an entry stands. Pending until the scan knows; a folder pair is Pending until everything
// below it is known, then Same or Different.
enum class State : uint8_t {
    Pending,
    Same,
    Different,
    OnlyA,
    OnlyB,
    KindsDiffer,
    Error, // SideInfo::error on one side or both says why
};

// Whether a state counts as a difference (everything but Pending and Same).
constexpr bool isDifference(State state)
{
    return state != State::Pending && state != State::Same;
}

// The reason a side reports when a folder leads back to one of the folders above it: the walk
// does not go into it again.
constexpr int kLoopError = -1;

// One side of an entry: what the walk saw of it.
struct SideInfo
{
    uint64_t size = 0;
    int64_t modifiedNs = 0; // modification time, nanoseconds since the epoch
    int32_t error = 0;      // errno of the failed look, read or listing; kLoopError; 0 when none
    Kind kind = Kind::Absent;
    bool viaLink = false; // a symbolic link that was followed
};

// Text for a side's error: strerror's, or "recursive directory loop".
const char *errorText(int error);

} // namespace Tandor::Folders
