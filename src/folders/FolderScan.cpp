/*
 * Runs a comparison of two folder trees from the owner's thread. start() creates the workers and
 * places the root; each take then moves published listings and decisions into local queues and
 * from there into the tree, as far as the time budget allows. What is left waits in the queues for
 * the next take. The scan counts as finished only when the workers have ended and both queues are
 * empty, though one-sided folders can still be listed on request afterwards.
 */
#include "FolderScan.h"

namespace Tandor::Folders {

std::string joinPath(const std::string &folder, std::string_view name)
{
    std::string path = folder;
    // An empty folder path gets no '/', so the result stays relative: "" and "f" give "f".
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

FolderScan::FolderScan(std::string pathA, std::string pathB, ScanOptions options)
    : m_roots{std::move(pathA), std::move(pathB)}
    , m_options(std::move(options))
{
}

// Members are destroyed in reverse order, so the workers go before the callback, tree, options and
// roots declared ahead of them.
FolderScan::~FolderScan() = default;

void FolderScan::setWakeUp(std::function<void()> wakeUp)
{
    m_wakeUp = std::move(wakeUp);
}

void FolderScan::start()
{
    m_workers = std::make_unique<ScanWorkers>(m_roots, m_options, m_wakeUp);
    // The root must be in place before the first take, since listings attach their children to
    // entries already in the tree.
    m_tree.setRoot(m_workers->start());
}

ScanChanges FolderScan::takeChanges(std::chrono::microseconds budget)
{
    return apply(false, budget);
}

ScanChanges FolderScan::waitChanges()
{
    return apply(true, std::chrono::microseconds::zero());
}

ScanChanges FolderScan::apply(bool wait, std::chrono::microseconds budget)
{
    ScanChanges changes;
    // Before start there is nothing to take from; after the end, only a listing still due can
    // bring more.
    if (!m_workers || (m_finished && m_listingsDue == 0)) {
        changes.finished = m_finished;
        return changes;
    }
    {
        std::vector<ScanListing> listings;
        std::vector<ScanDecision> decisions;
        bool ended = false;
        // With a backlog there is already something to put in, so even a waiting call does not
        // block.
        m_workers->take(wait && !hasBacklog(), listings, decisions, ended);
        for (ScanListing &listing : listings)
            m_listings.push_back(std::move(listing));
        m_decisions.insert(m_decisions.end(), decisions.begin(), decisions.end());
        m_workersEnded = ended;
    }
    const auto started = std::chrono::steady_clock::now();
    // The clock is read every so many entries put in.
    constexpr std::size_t kBetweenLooks = 512;
    std::size_t sinceLook = 0;
    const auto spent = [&](std::size_t entries) {
        // The count gathers across calls: with listings of 100 children, each worth 101, the clock
        // is first read after the sixth, at 606.
        sinceLook += entries;
        if (budget.count() <= 0 || sinceLook < kBetweenLooks)
            return false;
        sinceLook = 0;
        return std::chrono::steady_clock::now() - started >= budget;
    };
    bool stop = false;
    while (!m_listings.empty() && !stop) {
        ScanListing &listing = m_listings.front();
        // Taken before addListing, which empties the children of a failed listing. A listing is
        // put in whole, so a large one can overrun the budget.
        const std::size_t entries = 1 + listing.children.size();
        m_tree.addListing(listing.folder, listing.errors, listing.children, changes.decided,
                          listing.counted);
        changes.listed.push_back(listing.folder);
        // Uncounted listings answer listOneSided, so each settles one that was due.
        if (!listing.counted)
            --m_listingsDue;
        m_listings.pop_front();
        stop = spent(entries);
    }
    // A decision waits for the listing its entry comes in.
    while (!m_decisions.empty() && !stop && m_decisions.front().entry < m_tree.size()) {
        const ScanDecision &decision = m_decisions.front();
        m_tree.decide(decision.entry, decision.state, decision.errors, changes.decided);
        m_decisions.pop_front();
        stop = spent(1);
    }
    // Passes once, when the last of the backlog is in, so a budgeted take does not report the end
    // early.
    if (m_workersEnded && !hasBacklog() && !m_finished) {
        m_finished = true;
        m_stopped = m_workers->stopped();
    }
    changes.finished = m_finished;
    return changes;
}

bool FolderScan::listOneSided(EntryId folder)
{
    if (!m_workers || folder == FolderTree::root() || folder >= m_tree.size() ||
        m_tree.isListed(folder) || m_tree.willList(folder))
        return false;
    const State state = m_tree.state(folder);
    const int side = state == State::OnlyA ? 0 : state == State::OnlyB ? 1 : -1;
    // The insert comes last, so a refused entry is not remembered as asked for; it fails for a
    // repeated request.
    if (side < 0 || m_tree.side(folder, side).kind != Kind::Folder ||
        !m_askedToList.insert(folder).second)
        return false;
    ++m_listingsDue;
    // The relative path is worked out here because the tree belongs to this thread.
    m_workers->listOneSided(folder, m_tree.relativePath(folder), side);
    return true;
}

void FolderScan::stop()
{
    if (m_workers)
        m_workers->stop();
}

bool FolderScan::isComplete() const
{
    // pendingBelow leaves out the root itself, hence the separate test of its state.
    return m_finished && !m_stopped && m_tree.pendingBelow(FolderTree::root()) == 0 &&
           m_tree.state(FolderTree::root()) != State::Pending;
}

std::string FolderScan::pathOf(EntryId e, int side) const
{
    return pathOf(m_tree.relativePath(e), side);
}

std::string FolderScan::pathOf(const std::string &relativePath, int side) const
{
    if (relativePath.empty())
        return m_roots[side];
    return joinPath(m_roots[side], relativePath);
}

} // namespace Tandor::Folders
