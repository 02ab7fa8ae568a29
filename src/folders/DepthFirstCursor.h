#pragma once

#include "FolderTree.h"

#include <optional>
#include <vector>

namespace Tandor::Folders {

// Steps through a growing tree in depth-first, bytewise name order, as diff -r reports: each
// entry once it is known, a folder before what is below it. next() gives the following entry,
// or nothing while that entry is not known yet (take the scan's changes and ask again).
//
// An entry is given when its state is known, or when it is a folder whose listing is in (its
// state may still be Pending then: it is decided by what follows). The root is given first.
class DepthFirstCursor
{
public:
    std::optional<EntryId> next(const FolderTree &tree);
    // Whether every entry has been given.
    bool atEnd() const;

private:
    struct Level
    {
        EntryId next;
        EntryId end;
    };

    // Whether the cursor can go past e: known, and when it lists, listed.
    static bool isReady(const FolderTree &tree, EntryId e);

    std::vector<Level> m_stack;
    bool m_started = false;
};

} // namespace Tandor::Folders
