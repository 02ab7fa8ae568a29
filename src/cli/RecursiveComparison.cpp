#include "RecursiveComparison.h"

#include "FileComparison.h"
#include "NameQuoting.h"
#include "PairOutputs.h"
#include "folders/DepthFirstCursor.h"
#include "folders/FolderScan.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace Tandor::Cli {

namespace {

using Folders::EntryId;
using Folders::FolderTree;
using Folders::Kind;
using Folders::SideInfo;
using Folders::State;

bool isFolder(const std::string &path)
{
    struct stat status
    {
    };
    return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

bool isMissing(const std::string &path)
{
    struct stat status
    {
    };
    return ::stat(path.c_str(), &status) != 0 && errno == ENOENT;
}

// The last name of a path ("b/sub/s" gives "s").
std::string lastName(const std::string &path)
{
    std::size_t end = path.size();
    while (end > 1 && path[end - 1] == '/')
        --end;
    const std::size_t slash = path.rfind('/', end - 1);
    return path.substr(slash == std::string::npos ? 0 : slash + 1, end - (slash + 1));
}

// Adds the globs of an exclude file, one a line, as diff reads them: white space at the end of a
// line is dropped, and empty lines are no globs. False, with a message, when it cannot be read.
bool readExcludeFile(const std::string &name, std::vector<std::string> &globs, std::ostream &err)
{
    std::ifstream file(name, std::ios::binary);
    if (!file) {
        err << "kestdiff: " << name << ": " << std::strerror(errno) << '\n';
        return false;
    }
    std::string line;
    while (std::getline(file, line)) {
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
            line.pop_back();
        if (!line.empty())
            globs.push_back(line);
    }
    return true;
}

// How diff names a kind of file in "File a/x is a ... while file b/x is a ...".
const char *kindName(const SideInfo &side)
{
    switch (side.kind) {
    case Kind::File: return side.size == 0 ? "regular empty file" : "regular file";
    case Kind::Folder: return "directory";
    case Kind::Symlink: return "symbolic link";
    case Kind::Fifo: return "fifo";
    case Kind::CharDevice: return "character special file";
    case Kind::BlockDevice: return "block special file";
    case Kind::Socket: return "socket";
    case Kind::Absent:
    case Kind::Unknown: break;
    }
    return "weird file";
}

// Reports a folder scan's entries in diff's order as they become known.
class FolderReport
{
public:
    FolderReport(const Options &options, std::ostream &out, std::ostream &err)
        : m_options(options)
        , m_pair(options)
        , m_out(out)
        , m_err(err)
    {
        m_headerStart = "diff";
        for (const std::string &given : options.givenOptions)
            m_headerStart += ' ' + shellQuoted(given);
        m_pair.givenOptions.clear();
        m_pair.excludes.clear();
        m_pair.excludeFiles.clear();
    }

    int run(const Folders::ScanOptions &scanOptions)
    {
        Folders::FolderScan scan(m_options.operands[0], m_options.operands[1], scanOptions);
        scan.start();
        Folders::DepthFirstCursor cursor;
        int status = kSame;
        for (;;) {
            const Folders::ScanChanges changes = scan.waitChanges();
            startPairs(scan, changes);
            while (const std::optional<EntryId> e = cursor.next(scan.tree()))
                status = std::max(status, report(scan, *e));
            if (changes.finished)
                break;
        }
        return status;
    }

private:
    // The name a message gives a side: its label when one was given, else its path.
    std::string shown(const std::string &path, int side) const
    {
        return std::size_t(side) < m_options.labels.size() ? m_options.labels[side] : path;
    }

    int errors(const Folders::FolderScan &scan, EntryId e)
    {
        for (int side = 0; side < 2; ++side) {
            const int error = scan.tree().side(e, side).error;
            if (error != 0) {
                m_err << "kestdiff: " << scan.pathOf(e, side) << ": " << Folders::errorText(error)
                      << '\n';
            }
        }
        return kTrouble;
    }

    // Whether an entry's output comes from comparing it as two files, and then the options
    // for that (a missing side, with -N, is an empty file).
    bool isFilePair(const Folders::FolderScan &scan, EntryId e)
    {
        const FolderTree &tree = scan.tree();
        const State state = tree.state(e);
        const SideInfo &a = tree.side(e, 0);
        const SideInfo &b = tree.side(e, 1);
        if (state == State::Different)
            return a.kind == Kind::File && b.kind == Kind::File && !briefByBytes();
        if (state == State::OnlyA || state == State::OnlyB) {
            const SideInfo &present = state == State::OnlyA ? a : b;
            return asEmpty(state) && present.error == 0 && present.kind == Kind::File;
        }
        return false;
    }

    // -q on files whose bytes differ needs no second look at them.
    bool briefByBytes() const
    {
        return m_options.brief && !m_options.lineRules.any() && !m_options.stripTrailingCr &&
               m_options.lineModel == LineModel::LfOnly;
    }

    // Whether the missing side of a one-sided entry is taken as an empty file.
    bool asEmpty(State state) const
    {
        return m_options.newFile || (state == State::OnlyB && m_options.unidirectionalNewFile);
    }

    Options pairOptions(const std::string &pathA, const std::string &pathB, bool newFile) const
    {
        Options pair = m_pair;
        pair.operands = {pathA, pathB};
        pair.newFile = newFile;
        pair.pairHeader = m_headerStart + ' ' + quotedName(shown(pathA, 0)) + ' ' +
                          quotedName(shown(pathB, 1)) + '\n';
        return pair;
    }

    Options pairOptions(const Folders::FolderScan &scan, EntryId e) const
    {
        const State state = scan.tree().state(e);
        return pairOptions(scan.pathOf(e, 0), scan.pathOf(e, 1),
                           state == State::Different ? m_options.newFile : true);
    }

    // Starts the comparisons of the file pairs that just became known, unless they are big
    // (those are compared when their turn comes, one at a time, each within the memory).
    void startPairs(const Folders::FolderScan &scan, const Folders::ScanChanges &changes)
    {
        const FolderTree &tree = scan.tree();
        const auto consider = [&](EntryId e) {
            constexpr uint64_t kBigFile = 16 << 20;
            if (isFilePair(scan, e) && tree.side(e, 0).size < kBigFile &&
                tree.side(e, 1).size < kBigFile)
                m_pairs.start(e, pairOptions(scan, e));
        };
        for (EntryId folder : changes.listed) {
            for (uint32_t i = 0; i < tree.childCount(folder); ++i)
                consider(tree.firstChild(folder) + i);
        }
        for (EntryId e : changes.decided)
            consider(e);
    }

    // A pair of files (one may be missing, with -N) compared as two files are.
    int comparePair(const Folders::FolderScan &scan, EntryId e)
    {
        if (m_pairs.isStarted(e)) {
            const PairOutputs::Output output = m_pairs.take(e);
            m_out << output.out;
            m_err << output.err;
            return output.status;
        }
        return compareFiles(pairOptions(scan, e), m_out, m_err);
    }

    int report(const Folders::FolderScan &scan, EntryId e)
    {
        const FolderTree &tree = scan.tree();
        const State state = tree.state(e);
        if (state == State::Error)
            return errors(scan, e);
        if (e == FolderTree::root())
            return kSame;
        const SideInfo &a = tree.side(e, 0);
        const SideInfo &b = tree.side(e, 1);
        const std::string pathA = scan.pathOf(e, 0);
        const std::string pathB = scan.pathOf(e, 1);
        switch (state) {
        case State::Pending: return kSame;
        case State::Same:
            if (!m_options.recursive && a.kind == Kind::Folder && b.kind == Kind::Folder) {
                m_out << "Common subdirectories: " << pathA << " and " << pathB << '\n';
                return kSame;
            }
            if (m_options.reportIdentical && a.kind != Kind::Folder) {
                m_out << "Files " << shown(pathA, 0) << " and " << shown(pathB, 1)
                      << " are identical\n";
            }
            return kSame;
        case State::Different:
            if (a.kind == Kind::Folder)
                return kSame; // what differs below says so itself
            if (a.kind == Kind::File) {
                if (briefByBytes()) {
                    // Like diff, without opening them: their sizes differ, or their bytes.
                    m_out << "Files " << shown(pathA, 0) << " and " << shown(pathB, 1)
                          << " differ\n";
                    return kDifferent;
                }
                return comparePair(scan, e);
            }
            if (a.kind == Kind::Symlink) {
                // diff names links by their paths, even with labels.
                m_out << "Symbolic links " << pathA << " and " << pathB << " differ\n";
                return kDifferent;
            }
            [[fallthrough]];
        case State::KindsDiffer:
            m_out << "File " << shown(pathA, 0) << " is a " << kindName(a) << " while file "
                  << shown(pathB, 1) << " is a " << kindName(b) << '\n';
            return kDifferent;
        case State::OnlyA:
        case State::OnlyB: {
            const int side = state == State::OnlyA ? 0 : 1;
            const SideInfo &present = side == 0 ? a : b;
            if (asEmpty(state) && present.error != 0)
                return errors(scan, e);
            if (asEmpty(state) && present.kind == Kind::Folder) {
                if (m_options.recursive)
                    return kSame; // its contents follow, each against nothing
                // The missing side taken as a folder too, as diff takes it.
                m_out << "Common subdirectories: " << pathA << " and " << pathB << '\n';
                return kSame;
            }
            if (asEmpty(state) && present.kind == Kind::File)
                return comparePair(scan, e);
            if (asEmpty(state) && present.kind == Kind::Symlink) {
                // diff reads the link that is not there, and says so.
                m_err << "kestdiff: " << scan.pathOf(e, 1 - side) << ": " << std::strerror(ENOENT)
                      << '\n';
                return kTrouble;
            }
            m_out << "Only in " << scan.pathOf(tree.parent(e), side) << ": " << tree.name(e)
                  << '\n';
            return kDifferent;
        }
        case State::Error: break;
        }
        return kSame;
    }

    const Options &m_options;
    Options m_pair; // the options each pair of files is compared with
    std::ostream &m_out;
    std::ostream &m_err;
    std::string m_headerStart;
    PairOutputs m_pairs{std::clamp(std::thread::hardware_concurrency(), 1u, 8u)};
};

} // namespace

int compareOperands(const Options &options, std::ostream &out, std::ostream &err)
{
    std::vector<std::string> excludes = options.excludes;
    for (const std::string &name : options.excludeFiles) {
        if (!readExcludeFile(name, excludes, err))
            return kTrouble;
    }
    const bool folderA = isFolder(options.operands[0]);
    const bool folderB = isFolder(options.operands[1]);
    const bool missingA = isMissing(options.operands[0]);
    const bool missingB = isMissing(options.operands[1]);
    // With -N, a folder against nothing: everything in it against nothing.
    const bool againstNothing =
        options.recursive &&
        ((folderA && missingB && options.newFile) ||
         (missingA && folderB && (options.newFile || options.unidirectionalNewFile)));
    if ((missingA && folderB) || (folderA && missingB)) {
        if (!againstNothing) {
            // Only the missing one is worth a word.
            err << "kestdiff: " << options.operands[missingA ? 0 : 1] << ": "
                << std::strerror(ENOENT) << '\n';
            return kTrouble;
        }
    } else if (missingA || missingB) {
        return compareFiles(options, out, err);
    } else if (folderA != folderB) {
        // A folder and a file: the file against the one of its name in the folder.
        Options pair = options;
        const int folder = folderA ? 0 : 1;
        pair.operands[folder] =
            Folders::joinPath(options.operands[folder], lastName(options.operands[1 - folder]));
        return compareFiles(pair, out, err);
    }
    if (!againstNothing && !folderA)
        return compareFiles(options, out, err);

    Folders::ScanOptions scanOptions;
    scanOptions.followLinks = !options.noDereference;
    scanOptions.excludes = std::move(excludes);
    scanOptions.descendOnlyIn[0] = options.recursive && options.newFile;
    scanOptions.descendOnlyIn[1] =
        options.recursive && (options.newFile || options.unidirectionalNewFile);
    scanOptions.intoSubfolders = options.recursive;
    scanOptions.startingName = options.startingFile;
    // "Only in" needs no look; -N needs to know what is on one side only.
    scanOptions.lookAtOneSided = options.newFile || options.unidirectionalNewFile;
    return FolderReport(options, out, err).run(scanOptions);
}

} // namespace Tandor::Cli
