/*
 * Decides whether a name is left out by matching it against the .gitignore files from its root
 * down to its own folder. ignores splits the path into one level per folder and gets each level's
 * patterns from patternsOf, which parses a file on first request and keeps the result in m_files
 * under the mutex.
 */
#include "folder_window/GitignoreRules.h"

#include <fnmatch.h>

#include <fstream>

namespace Tandor {

namespace {

std::string withoutTrailingSlashes(std::string path)
{
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

} // namespace

GitignoreRules::GitignoreRules(std::vector<std::string> roots)
{
    for (std::string &root : roots)
        m_roots.push_back(withoutTrailingSlashes(std::move(root)));
}

const std::vector<GitignoreRules::Pattern> &GitignoreRules::patternsOf(const std::string &folder)
{
    // Held during the read too, so a second thread asking for the same folder waits instead of
    // parsing it again. A folder without the file gets an empty list, which is kept as well.
    const std::lock_guard<std::mutex> lock(m_mutex);
    const auto found = m_files.find(folder);
    if (found != m_files.end())
        return found->second;
    std::vector<Pattern> patterns;
    std::ifstream file(folder + "/.gitignore");
    for (std::string line; std::getline(file, line);) {
        while (!line.empty() && (line.back() == ' ' || line.back() == '\r'))
            line.pop_back();
        if (line.empty() || line[0] == '#')
            continue;
        Pattern pattern;
        if (line[0] == '!') {
            pattern.negated = true;
            line.erase(0, 1);
        } else if (line[0] == '\\') {
            line.erase(0, 1);
        }
        line = withoutTrailingSlashes(line);
        if (line.empty() || line == "/")
            continue;
        // Tested after the trailing slash is gone and before the leading one goes: "build/" stays
        // unanchored, while "/build" is anchored with the glob "build".
        pattern.anchored = line.find('/') != std::string::npos;
        if (line[0] == '/')
            line.erase(0, 1);
        pattern.glob = line;
        patterns.push_back(std::move(pattern));
    }
    // References into the map stay valid as it grows.
    return m_files.emplace(folder, std::move(patterns)).first->second;
}

bool GitignoreRules::ignores(const std::string &folderPath, const std::string &name)
{
    const std::string folder = withoutTrailingSlashes(folderPath);
    const std::string *root = nullptr;
    for (const std::string &r : m_roots) {
        // The character after the prefix must be a slash, so root "/a/src" does not claim
        // "/a/src2".
        if (folder.compare(0, r.size(), r) == 0 &&
            (folder.size() == r.size() || folder[r.size()] == '/'))
            root = &r;
    }
    if (!root || name == ".gitignore")
        return false;
    // The folders from the root down to the entry's, each with the entry's path from it.
    std::vector<std::pair<std::string, std::string>> levels;
    std::string below = name;
    // For root "/a", folder "/a/src/ui" and name "x.o", the levels are "/a/src/ui" with "x.o",
    // "/a/src" with "ui/x.o" and "/a" with "src/ui/x.o".
    for (std::string at = folder;;) {
        levels.emplace_back(at, below);
        if (at.size() <= root->size())
            break;
        const std::size_t slash = at.rfind('/');
        below = at.substr(slash + 1) + '/' + below;
        at.erase(slash);
    }
    bool ignored = false;
    // Goes from the root inwards without stopping at a match, so a deeper file overrules one above
    // it.
    for (auto level = levels.rbegin(); level != levels.rend(); ++level) {
        for (const Pattern &pattern : patternsOf(level->first)) {
            const bool matches =
                pattern.anchored
                    ? fnmatch(pattern.glob.c_str(), level->second.c_str(), FNM_PATHNAME) == 0
                    : fnmatch(pattern.glob.c_str(), name.c_str(), 0) == 0;
            if (matches)
                ignored = !pattern.negated;
        }
    }
    return ignored;
}

} // namespace Tandor
