#pragma once

#include "EntryState.h"
#include "ScanOptions.h"

#include <dirent.h>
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
    unsigned char direntType = DT_UNKNOWN;
    bool looked = false;
};

// One side's folder, open while its names are looked at: its names in bytewise order (the
// excluded left out, and at the top, those before the starting name), or the errno of the
// failed listing. Names are looked at (stat, or lstat when links are not followed) only when
// asked, so that a name that needs no look costs none.
class FolderListing
{
public:
    FolderListing() = default;
    FolderListing(const std::string &path, const ScanOptions &options, bool atTop);
    ~FolderListing();
    FolderListing(const FolderListing &) = delete;
    FolderListing &operator=(const FolderListing &) = delete;

    int error() const { return m_error; }
    const std::vector<ListedName> &names() const { return m_names; }
    // Looks at the i-th name (once) and gives what was found.
    const ListedName &look(std::size_t i, bool follow);

private:
    DIR *m_dir = nullptr;
    int m_error = 0;
    std::vector<ListedName> m_names;
};

// What a look at one path found: its kind, size and time, or the error. With follow, a link is
// what it leads to.
ListedName lookAt(const std::string &path, bool follow);

// Whether the name matches one of the exclude globs.
bool isExcluded(const std::string &name, const std::vector<std::string> &excludes);

} // namespace Tandor::Folders
