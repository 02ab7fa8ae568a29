#pragma once

#include "engine/LineRules.h"

#include <functional>
#include <string>
#include <vector>

namespace Tandor::Folders {

// What a folder scan looks at and how it decides that two files are the same.
struct ScanOptions
{
    // Follow symbolic links (as diff does); when off, a link is compared as a link: the same
    // when both lead to the same text.
    bool followLinks = true;
    // Names left out wherever they occur: fnmatch globs on the name alone, diff's -x.
    std::vector<std::string> excludes;
    // More names left out, when set: given the path of the folder on its side (as
    // FolderScan::pathOf gives it) and the name. Called on the worker threads, at the same time
    // on several, so it must be safe for that (a .gitignore filter reads and caches there).
    std::function<bool(const std::string &folderPath, const std::string &name)> leaveOut;
    // Under these rules a pair of text files (no NUL in the first buffer) is compared line by
    // line by the engine; binary files and rules all off compare bytes.
    KestDiff::LineRules lineRules;
    // Go into a folder present on one side only (index 0: only in A), listing what is below it;
    // else it is one entry.
    bool descendOnlyIn[2] = {false, false};
    // Look at names present on one side only (their kind, size and time); when off, they are
    // left Kind::Unknown, which saves a look per name (unless they are gone into).
    bool lookAtOneSided = true;
    // Go into the pairs of folders below the top ones. When off (diff without -r) they are not
    // listed, and count as the same.
    bool intoSubfolders = true;
    // At the top level only, names that sort before this one are left out (diff's -S).
    std::string startingName;
    // Threads that list folders and read files; 0 picks a number from the machine.
    unsigned threads = 0;
    // Run them below the caller's priority (nice, this many steps lower), so that a thread that
    // must answer at once (a window's) gets a core before them on a busy machine; 0: the same.
    int lowerPriority = 0;
};

} // namespace Tandor::Folders
