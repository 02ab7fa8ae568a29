#pragma once

#include "EntryState.h"
#include "ScanOptions.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace Tandor::Folders {

// A name in one side's folder, as looked at without opening it.
struct ListedName
{
    std::string name;
    SideInfo info;
    dev_t device = 0;
    ino_t inode = 0;
};

// One side's folder: its names in bytewise order, or the errno of the failed listing.
struct FolderListing
{
    std::vector<ListedName> names;
    int error = 0;
};

// Lists a folder, leaving out the excluded names (and, with `atTop`, those before the options'
// starting name), and looks at each name (stat, or lstat when links are not followed).
FolderListing listFolder(const std::string &path, const ScanOptions &options, bool atTop);

// What a look at one path found: its kind, size and time, or the error. With follow, a link is
// what it leads to.
ListedName lookAt(const std::string &path, bool follow);

// Whether the name matches one of the exclude globs.
bool isExcluded(const std::string &name, const std::vector<std::string> &excludes);

} // namespace Tandor::Folders
