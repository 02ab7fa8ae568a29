#pragma once

#include "FolderTree.h"
#include "ScanOptions.h"
#include "ScanWorkers.h"

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

namespace Tandor::Folders {

// What a call to FolderScan::takeChanges brought into the tree.
struct ScanChanges
{
    std::vector<EntryId> listed;  // folders whose children came in, in the order they came
    std::vector<EntryId> decided; // entries whose state became known (folders too)
    // The walk has ended (done or stopped): later takes bring only the listings asked for with
    // FolderScan::listOneSided.
    bool finished = false;

    bool empty() const { return listed.empty() && decided.empty() && !finished; }
};

// Compares two folder trees on a pool of worker threads: lists both sides of each folder pair
// (the union of the names, bytewise order), looks at every entry without opening it, and
// decides whether two files are the same (the same file; sizes; blocks compared up to the first
// difference; under line rules, text compared by the engine). A file on one side only is never
// read, nor a special file ever opened.
//
// The workers publish what they find in batches; the tree changes only when the owner's thread
// takes them (takeChanges, waitChanges), so that thread reads the tree without locks. Work is
// done roughly in depth-first name order, so that the early part of the tree comes first.
//
// Usage (a window): start(); on each wake-up (or a timer) takeChanges() and redraw what it
// names. Usage (in order, as diff prints): start(); waitChanges() until DepthFirstCursor has
// what comes next.
class FolderScan
{
public:
    // pathA and pathB are the two folders, as bytes (a trailing '/' is kept in pathOf).
    FolderScan(std::string pathA, std::string pathB, ScanOptions options = {});
    // Stops the workers and waits for them.
    ~FolderScan();
    FolderScan(const FolderScan &) = delete;
    FolderScan &operator=(const FolderScan &) = delete;

    // Called on a worker thread when a batch is published to a scan with nothing waiting for
    // takeChanges (at most once until it is called), and when the scan ends. Set before start.
    void setWakeUp(std::function<void()> wakeUp);

    // Looks at the two roots and starts the workers.
    void start();

    // Puts what the workers published into the tree and says what changed. Never waits for the
    // workers beyond a short lock. With a budget, stops putting things in once it is spent (the
    // rest stays for the next take, hasBacklog() says so), so that a take on a user-interface
    // thread stays short however much came in at once; zero: no limit.
    ScanChanges takeChanges(std::chrono::microseconds budget = std::chrono::microseconds::zero());
    // The same, waiting until there is something to take or the scan has ended.
    ScanChanges waitChanges();

    // Ends the scan as soon as the workers can: what is known stays, the rest stays Pending.
    // Safe from any thread.
    void stop();

    // Asks for the contents of a folder present on one side only, which the walk does not go
    // into (unless ScanOptions::descendOnlyIn): a later take brings them as the folder's listing,
    // also once the walk has ended. Each is only on that side, looked at and never read, and none
    // adds to the counts of the folders above (the folder counts as one difference). False when
    // the entry is no such folder, or was asked for already.
    bool listOneSided(EntryId folder);
    // Whether a listing asked for is still to come.
    bool hasListingsDue() const { return m_listingsDue > 0; }
    // Whether a take with a budget left some of what was published for the next one.
    bool hasBacklog() const { return !m_listings.empty() || !m_decisions.empty(); }

    // Whether the scan ended and every entry is known (not stopped, not still running).
    bool isComplete() const;
    // Whether takeChanges has reported finished.
    bool isFinished() const { return m_finished; }

    const FolderTree &tree() const { return m_tree; }
    const ScanOptions &options() const { return m_options; }
    // The path of an entry on a side: the root's path as given, then the names below it, joined
    // as diff joins them ("a/" and "f" give "a/f").
    std::string pathOf(EntryId e, int side) const;
    const std::string &rootPath(int side) const { return m_roots[side]; }

private:
    ScanChanges apply(bool wait, std::chrono::microseconds budget);
    std::string pathOf(const std::string &relativePath, int side) const;

    std::array<std::string, 2> m_roots;
    ScanOptions m_options;
    FolderTree m_tree;
    std::function<void()> m_wakeUp;
    std::unique_ptr<ScanWorkers> m_workers;
    bool m_finished = false;
    bool m_stopped = false;
    // What was taken from the workers and not yet put into the tree, in the order published.
    std::deque<ScanListing> m_listings;
    std::deque<ScanDecision> m_decisions;
    bool m_workersEnded = false;
    std::unordered_set<EntryId> m_askedToList;
    std::size_t m_listingsDue = 0;
};

// Joins a folder's path and a name as diff does: one '/' between them unless the folder's path
// ends with one already.
std::string joinPath(const std::string &folder, std::string_view name);

} // namespace Tandor::Folders
