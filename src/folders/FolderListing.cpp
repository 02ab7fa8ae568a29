/*
 * Lists a folder's names and looks at their metadata on demand. The constructor reads, filters and
 * sorts the names and leaves the directory open, because look() later examines a name relative to
 * that open directory and keeps the result. lookAt does the same for a single path without a
 * listing. Both go through lookInto, which turns a stat result or its errno into a ListedName.
 */
#include "FolderListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace Tandor::Folders {

namespace {

Kind kindOf(mode_t mode)
{
    if (S_ISREG(mode))
        return Kind::File;
    if (S_ISDIR(mode))
        return Kind::Folder;
    if (S_ISLNK(mode))
        return Kind::Symlink;
    if (S_ISFIFO(mode))
        return Kind::Fifo;
    if (S_ISCHR(mode))
        return Kind::CharDevice;
    if (S_ISBLK(mode))
        return Kind::BlockDevice;
    if (S_ISSOCK(mode))
        return Kind::Socket;
    return Kind::Unknown;
}

// Fills `listed` from a look at `name` in the folder open as dirFd.
void lookInto(int dirFd, const char *name, bool follow, unsigned char direntType,
              ListedName &listed)
{
    struct stat status
    {
    };
    int flags = follow ? 0 : AT_SYMLINK_NOFOLLOW;
    // When following, a link whose target is gone fails here, and the type from the listing still
    // tells that it was a link.
    if (::fstatat(dirFd, name, &status, flags) != 0) {
        listed.info.error = errno;
        listed.info.kind = Kind::Unknown;
        listed.info.viaLink = direntType == DT_LNK;
        return;
    }
    listed.info.kind = kindOf(status.st_mode);
    listed.info.size = uint64_t(status.st_size);
    // The seconds are widened to 64 bits before multiplying, so the product is too: 2 s and 5 ns
    // give 2000000005.
    listed.info.modifiedNs = int64_t(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
    listed.device = status.st_dev;
    listed.inode = status.st_ino;
    // stat describes the target, so having come through a link must be learnt separately. A second
    // call is made only for DT_UNKNOWN; other types from the listing already answer it.
    if (follow && (direntType == DT_LNK || direntType == DT_UNKNOWN)) {
        struct stat linkStatus
        {
        };
        listed.info.viaLink = direntType == DT_LNK ||
                              (::fstatat(dirFd, name, &linkStatus, AT_SYMLINK_NOFOLLOW) == 0 &&
                               S_ISLNK(linkStatus.st_mode));
    }
}

} // namespace

bool isExcluded(const std::string &name, const std::vector<std::string> &excludes)
{
    for (const std::string &pattern : excludes) {
        // With no flags, `*` also matches a leading dot, so "*.o" excludes ".o". The pattern is
        // held against the bare name, not the path.
        if (::fnmatch(pattern.c_str(), name.c_str(), 0) == 0)
            return true;
    }
    return false;
}

ListedName lookAt(const std::string &path, bool follow)
{
    ListedName listed;
    lookInto(AT_FDCWD, path.c_str(), follow, DT_UNKNOWN, listed);
    return listed;
}

FolderListing::FolderListing(const std::string &path, const ScanOptions &options, bool atTop)
{
    m_dir = ::opendir(path.c_str());
    if (!m_dir) {
        m_error = errno;
        return;
    }
    for (;;) {
        // readdir returns null both at the end and on failure; only an errno cleared before the
        // call tells them apart.
        errno = 0;
        const dirent *entry = ::readdir(m_dir);
        if (!entry) {
            if (errno != 0)
                m_error = errno;
            break;
        }
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == 0 || (name[1] == '.' && name[2] == 0)))
            continue;
        ListedName listed;
        listed.name = name;
        // With a starting name of "m", "lib" is dropped while "m" and "src" stay; folders further
        // down are not cut this way.
        if (atTop && !options.startingName.empty() && listed.name < options.startingName)
            continue;
        if (isExcluded(listed.name, options.excludes) ||
            (options.leaveOut && options.leaveOut(path, listed.name)))
            continue;
        listed.direntType = entry->d_type;
        m_names.push_back(std::move(listed));
    }
    // A listing that failed midway gives no names, so a partial one cannot pass for the whole
    // folder.
    if (m_error != 0)
        m_names.clear();
    std::sort(m_names.begin(), m_names.end(),
              [](const ListedName &a, const ListedName &b) { return a.name < b.name; });
}

FolderListing::~FolderListing()
{
    if (m_dir)
        ::closedir(m_dir);
}

const ListedName &FolderListing::look(std::size_t i, bool follow)
{
    ListedName &listed = m_names[i];
    // The first look is kept, so a later call with another `follow` still gets the first result.
    // `i` is not checked against the number of names.
    if (!listed.looked) {
        lookInto(dirfd(m_dir), listed.name.c_str(), follow, listed.direntType, listed);
        listed.looked = true;
    }
    return listed;
}

} // namespace Tandor::Folders
