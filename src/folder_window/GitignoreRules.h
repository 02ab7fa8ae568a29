#pragma once

#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

namespace Tandor {

// The names the .gitignore files of a tree leave out, as git reads them: each folder's file
// applies to what is below that folder; a pattern without a slash (but a trailing one) matches a
// name at any depth, one with a slash matches the path from its file's folder; a later pattern
// wins over an earlier one, and "!" takes a name back in. A pattern that ends in "/" is taken to
// name folders and files alike (the scan asks before it knows the kind). Only the files from the
// roots down are read, each once, on whichever thread asks first: safe from several at once.
class GitignoreRules
{
public:
    explicit GitignoreRules(std::vector<std::string> roots);

    // Whether `name` in the folder at `folderPath` (a root, or a path below one joined with '/')
    // is left out.
    bool ignores(const std::string &folderPath, const std::string &name);

private:
    struct Pattern
    {
        std::string glob;
        bool negated = false;
        bool anchored = false; // holds a slash: matched against the path from its folder
    };
    const std::vector<Pattern> &patternsOf(const std::string &folder);

    std::vector<std::string> m_roots;
    std::mutex m_mutex;
    std::unordered_map<std::string, std::vector<Pattern>> m_files;
};

} // namespace Tandor
