#include "FolderScan.h"

#include "FileSameness.h"
#include "FolderListing.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <queue>
#include <thread>

namespace Tandor::Folders {

std::string joinPath(const std::string &folder, std::string_view name)
{
    std::string path = folder;
    if (!path.empty() && path.back() != '/')
        path += '/';
    path += name;
    return path;
}

namespace {

// The folders above a listing and the listing's own, by device and inode on each side: a folder
// found among them again is a loop.
struct Ancestry
{
    std::array<dev_t, 2> device{};
    std::array<ino_t, 2> inode{};
    std::array<bool, 2> present{};
    std::shared_ptr<const Ancestry> up;

    bool contains(int side, dev_t dev, ino_t ino) const
    {
        for (const Ancestry *at = this; at; at = at->up.get()) {
            if (at->present[side] && at->device[side] == dev && at->inode[side] == ino)
                return true;
        }
        return false;
    }
};

struct Job
{
    std::string path; // below the roots
    EntryId entry = kNoEntry;
    bool list = false; // list the folder, else compare the two files
    std::array<bool, 2> sides{};
    std::shared_ptr<const Ancestry> ancestry; // for a listing: the folder and those above it
};

// Depth-first order of relative paths: '/' sorts before every byte of a name, so a folder's
// contents come right after it.
bool comesBefore(const std::string &a, const std::string &b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        const unsigned char x = a[i] == '/' ? 0 : static_cast<unsigned char>(a[i]);
        const unsigned char y = b[i] == '/' ? 0 : static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y;
    }
    return a.size() < b.size();
}

struct LaterJob
{
    bool operator()(const Job &a, const Job &b) const { return comesBefore(b.path, a.path); }
};

struct Listing
{
    EntryId folder = kNoEntry;
    std::array<int32_t, 2> errors{};
    std::vector<EntryRecord> children;
};

struct Decision
{
    EntryId entry = kNoEntry;
    State state = State::Pending;
    std::array<int32_t, 2> errors{};
};

std::string childPath(const std::string &path, const std::string &name)
{
    return path.empty() ? name : path + '/' + name;
}

bool sameFile(const ListedName &a, const ListedName &b)
{
    return a.device == b.device && a.inode == b.inode;
}

// The text of a symbolic link; nothing (errno set) when it cannot be read.
std::optional<std::string> linkText(const std::string &path)
{
    std::string text(256, '\0');
    for (;;) {
        const ssize_t got = ::readlink(path.c_str(), text.data(), text.size());
        if (got < 0)
            return std::nullopt;
        if (std::size_t(got) < text.size()) {
            text.resize(std::size_t(got));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

} // namespace

class FolderScan::Workers
{
public:
    Workers(FolderScan &scan, unsigned count)
        : m_scan(scan)
        , m_count(count)
    {
    }
    ~Workers()
    {
        stop();
        for (std::thread &thread : m_threads)
            thread.join();
    }

    void start(std::vector<Job> jobs)
    {
        for (Job &job : jobs)
            m_jobs.push(std::move(job));
        m_live = m_count;
        for (unsigned i = 0; i < m_count; ++i)
            m_threads.emplace_back([this] { work(); });
    }

    void stop()
    {
        m_stop.store(true);
        std::lock_guard lock(m_jobsMutex);
        m_jobsReady.notify_all();
    }
    bool stopped() const { return m_stop.load(); }

    // Takes what was published; with wait, waits for something or the end.
    void take(bool wait, std::vector<Listing> &listings, std::vector<Decision> &decisions,
              bool &ended)
    {
        std::unique_lock lock(m_resultsMutex);
        if (wait) {
            m_resultsReady.wait(
                lock, [&] { return !m_listings.empty() || !m_decisions.empty() || m_ended; });
        }
        listings.swap(m_listings);
        decisions.swap(m_decisions);
        ended = m_ended;
        m_wakePending = false;
    }

    EntryId reserveRoot()
    {
        std::lock_guard lock(m_resultsMutex);
        return m_nextId++;
    }

private:
    void work()
    {
        // Decisions are published a batch at a time: each publication may wake the owner.
        std::vector<Decision> held;
        auto heldSince = std::chrono::steady_clock::now();
        for (;;) {
            Job job;
            {
                std::unique_lock lock(m_jobsMutex);
                if (m_jobs.empty() && !held.empty()) {
                    lock.unlock();
                    publishDecisions(held);
                    lock.lock();
                }
                m_jobsReady.wait(lock, [&] { return m_stop || !m_jobs.empty() || m_running == 0; });
                if (m_stop || m_jobs.empty())
                    break;
                job = m_jobs.top();
                m_jobs.pop();
                ++m_running;
            }
            std::vector<Job> more;
            if (job.list) {
                list(job, more, held);
            } else {
                if (held.empty())
                    heldSince = std::chrono::steady_clock::now();
                compare(job, held);
                if (held.size() >= kBatch ||
                    std::chrono::steady_clock::now() - heldSince > kBatchTime)
                    publishDecisions(held);
            }
            std::lock_guard lock(m_jobsMutex);
            for (Job &next : more)
                m_jobs.push(std::move(next));
            --m_running;
            if (more.size() == 1)
                m_jobsReady.notify_one();
            else if (!more.empty() || (m_running == 0 && m_jobs.empty()))
                m_jobsReady.notify_all();
        }
        publishDecisions(held);
        bool last = false;
        {
            std::lock_guard lock(m_jobsMutex);
            m_jobsReady.notify_all();
            last = --m_live == 0;
        }
        if (last)
            publishEnd();
    }

    void publishDecisions(std::vector<Decision> &held)
    {
        if (held.empty())
            return;
        publish([&] { m_decisions.insert(m_decisions.end(), held.begin(), held.end()); });
        held.clear();
    }

    void publishEnd()
    {
        {
            std::lock_guard lock(m_resultsMutex);
            m_ended = true;
            m_resultsReady.notify_all();
        }
        if (m_scan.m_wakeUp)
            m_scan.m_wakeUp();
    }

    // Publishes under the results lock; `add` runs there. Wakes the owner when nothing was
    // waiting for it.
    template<typename Add> void publish(Add add)
    {
        bool wake = false;
        {
            std::lock_guard lock(m_resultsMutex);
            add();
            wake = !m_wakePending;
            m_wakePending = true;
            m_resultsReady.notify_all();
        }
        if (wake && m_scan.m_wakeUp)
            m_scan.m_wakeUp();
    }

    void compare(const Job &job, std::vector<Decision> &held)
    {
        const FileVerdict verdict =
            compareFileContents(m_scan.pathOf(job.path, 0), m_scan.pathOf(job.path, 1),
                                m_scan.m_options.lineRules, m_stop);
        if (verdict.state != State::Pending)
            held.push_back({job.entry, verdict.state, verdict.errors});
    }

    void list(const Job &job, std::vector<Job> &more, std::vector<Decision> &held);

    // Decisions held back at most this many, or this long, or until the worker has nothing to do.
    static constexpr std::size_t kBatch = 256;
    static constexpr std::chrono::milliseconds kBatchTime{5};

    FolderScan &m_scan;
    unsigned m_count;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop{false};

    std::mutex m_jobsMutex;
    std::condition_variable m_jobsReady;
    std::priority_queue<Job, std::vector<Job>, LaterJob> m_jobs;
    unsigned m_running = 0;
    unsigned m_live = 0;

    std::mutex m_resultsMutex;
    std::condition_variable m_resultsReady;
    std::vector<Listing> m_listings;
    std::vector<Decision> m_decisions;
    EntryId m_nextId = 0;
    bool m_ended = false;
    bool m_wakePending = false;
};

void FolderScan::Workers::list(const Job &job, std::vector<Job> &more, std::vector<Decision> &held)
{
    const ScanOptions &options = m_scan.m_options;
    const bool atTop = job.path.empty();
    std::array<std::unique_ptr<FolderListing>, 2> sides;
    Listing listing;
    listing.folder = job.entry;
    for (int side = 0; side < 2; ++side) {
        sides[side] =
            job.sides[side]
                ? std::make_unique<FolderListing>(m_scan.pathOf(job.path, side), options, atTop)
                : std::make_unique<FolderListing>();
        listing.errors[side] = sides[side]->error();
    }
    if (m_stop.load())
        return;
    const bool failed = listing.errors[0] != 0 || listing.errors[1] != 0;
    const bool follow = options.followLinks;
    // The children, and for each the job it needs, made before the ids are known.
    std::vector<std::pair<std::size_t, Job>> childJobs;
    if (!failed) {
        const std::vector<ListedName> &a = sides[0]->names();
        const std::vector<ListedName> &b = sides[1]->names();
        std::size_t i = 0;
        std::size_t j = 0;
        listing.children.reserve(std::max(a.size(), b.size()));
        while (i < a.size() || j < b.size()) {
            const ListedName *found[2] = {nullptr, nullptr};
            const bool fromA = j == b.size() || (i < a.size() && a[i].name <= b[j].name);
            const bool fromB = i == a.size() || (j < b.size() && b[j].name <= a[i].name);
            const bool both = fromA && fromB;
            const bool lookA = both || options.lookAtOneSided || options.descendOnlyIn[0];
            const bool lookB = both || options.lookAtOneSided || options.descendOnlyIn[1];
            if (fromA) {
                found[0] = lookA ? &sides[0]->look(i, follow) : &a[i];
                ++i;
            }
            if (fromB) {
                found[1] = lookB ? &sides[1]->look(j, follow) : &b[j];
                ++j;
            }
            EntryRecord record;
            record.name = found[0] ? found[0]->name : found[1]->name;
            for (int side = 0; side < 2; ++side) {
                if (found[side]) {
                    record.sides[side] = found[side]->info;
                    if (!found[side]->looked)
                        record.sides[side].kind = Kind::Unknown;
                }
            }
            const SideInfo &infoA = record.sides[0];
            const SideInfo &infoB = record.sides[1];
            Job next;
            next.path = childPath(job.path, record.name);
            const auto listChild = [&] {
                auto ancestry = std::make_shared<Ancestry>();
                ancestry->up = job.ancestry;
                bool loops = true;
                for (int side = 0; side < 2; ++side) {
                    if (!found[side])
                        continue;
                    ancestry->present[side] = true;
                    ancestry->device[side] = found[side]->device;
                    ancestry->inode[side] = found[side]->inode;
                    loops = loops && job.ancestry &&
                            job.ancestry->contains(side, found[side]->device, found[side]->inode);
                }
                if (loops) {
                    // diff reports a loop where neither side has anywhere new to go.
                    record.sides[found[0] ? 0 : 1].error = kLoopError;
                    record.state = State::Error;
                    return;
                }
                record.willList = true;
                next.list = true;
                next.sides = {found[0] != nullptr, found[1] != nullptr};
                next.ancestry = std::move(ancestry);
                childJobs.emplace_back(listing.children.size(), std::move(next));
            };
            if (!found[0] || !found[1]) {
                const int side = found[0] ? 0 : 1;
                record.state = side == 0 ? State::OnlyA : State::OnlyB;
                if (options.descendOnlyIn[side] && record.sides[side].kind == Kind::Folder)
                    listChild();
            } else if (infoA.error != 0 || infoB.error != 0) {
                record.state = State::Error;
            } else if (infoA.kind == Kind::Folder && infoB.kind == Kind::Folder) {
                if (sameFile(*found[0], *found[1])) {
                    record.state = State::Same;
                } else {
                    listChild();
                }
            } else if (infoA.kind != infoB.kind) {
                record.state = State::KindsDiffer;
            } else if (infoA.kind == Kind::File) {
                if (sameFile(*found[0], *found[1])) {
                    record.state = State::Same;
                } else if (infoA.size != infoB.size && !options.lineRules.any()) {
                    record.state = State::Different;
                } else if (infoA.size == 0 && infoB.size == 0) {
                    record.state = State::Same;
                } else {
                    next.sides = {true, true};
                    childJobs.emplace_back(listing.children.size(), std::move(next));
                }
            } else if (infoA.kind == Kind::Symlink) {
                const std::optional<std::string> textA = linkText(m_scan.pathOf(next.path, 0));
                const int errorA = textA ? 0 : errno;
                const std::optional<std::string> textB = linkText(m_scan.pathOf(next.path, 1));
                const int errorB = textB ? 0 : errno;
                if (!textA || !textB) {
                    record.sides[0].error = errorA;
                    record.sides[1].error = errorB;
                    record.state = State::Error;
                } else {
                    record.state = *textA == *textB ? State::Same : State::Different;
                }
            } else {
                // Special files of one kind are never opened: the same one, or different.
                record.state = sameFile(*found[0], *found[1]) ? State::Same : State::Different;
            }
            listing.children.push_back(std::move(record));
        }
    }
    EntryId first = kNoEntry;
    publish([&] {
        first = m_nextId;
        m_nextId += EntryId(listing.children.size());
        m_listings.push_back(std::move(listing));
        m_decisions.insert(m_decisions.end(), held.begin(), held.end());
    });
    held.clear();
    for (auto &[index, next] : childJobs) {
        next.entry = first + EntryId(index);
        more.push_back(std::move(next));
    }
}

FolderScan::FolderScan(std::string pathA, std::string pathB, ScanOptions options)
    : m_roots{std::move(pathA), std::move(pathB)}
    , m_options(std::move(options))
{
}

FolderScan::~FolderScan() = default;

void FolderScan::setWakeUp(std::function<void()> wakeUp)
{
    m_wakeUp = std::move(wakeUp);
}

void FolderScan::start()
{
    unsigned threads = m_options.threads;
    if (threads == 0)
        threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    m_workers = std::make_unique<Workers>(*this, threads);
    m_workers->reserveRoot();

    std::array<ListedName, 2> roots = {lookAt(m_roots[0], m_options.followLinks),
                                       lookAt(m_roots[1], m_options.followLinks)};
    EntryRecord root;
    root.sides = {roots[0].info, roots[1].info};
    std::vector<Job> jobs;
    const auto listRoot = [&](std::array<bool, 2> sides) {
        root.willList = true;
        Job job;
        job.entry = FolderTree::root();
        job.list = true;
        job.sides = sides;
        auto ancestry = std::make_shared<Ancestry>();
        for (int side = 0; side < 2; ++side) {
            ancestry->present[side] = sides[side];
            ancestry->device[side] = roots[side].device;
            ancestry->inode[side] = roots[side].inode;
        }
        job.ancestry = std::move(ancestry);
        jobs.push_back(std::move(job));
    };
    // A folder against one that does not exist, when one-sided folders are gone into: the
    // folder's contents each on one side.
    int oneSided = -1;
    for (int side = 0; side < 2; ++side) {
        if (m_options.descendOnlyIn[side] && roots[side].info.error == 0 &&
            roots[side].info.kind == Kind::Folder && roots[1 - side].info.error == ENOENT)
            oneSided = side;
    }
    if (oneSided >= 0) {
        root.sides[1 - oneSided] = SideInfo();
        root.state = oneSided == 0 ? State::OnlyA : State::OnlyB;
        listRoot({oneSided == 0, oneSided == 1});
    } else if (roots[0].info.error != 0 || roots[1].info.error != 0) {
        root.state = State::Error;
    } else if (roots[0].info.kind != Kind::Folder || roots[1].info.kind != Kind::Folder) {
        root.state = State::KindsDiffer;
    } else if (sameFile(roots[0], roots[1])) {
        root.state = State::Same;
    } else {
        listRoot({true, true});
    }
    m_tree.setRoot(root);
    m_workers->start(std::move(jobs));
}

ScanChanges FolderScan::takeChanges()
{
    return apply(false);
}

ScanChanges FolderScan::waitChanges()
{
    return apply(true);
}

ScanChanges FolderScan::apply(bool wait)
{
    ScanChanges changes;
    if (!m_workers || m_finished) {
        changes.finished = m_finished;
        return changes;
    }
    std::vector<Listing> listings;
    std::vector<Decision> decisions;
    bool ended = false;
    m_workers->take(wait, listings, decisions, ended);
    for (Listing &listing : listings) {
        m_tree.addListing(listing.folder, listing.errors, listing.children, changes.decided);
        changes.listed.push_back(listing.folder);
    }
    for (const Decision &decision : decisions)
        m_tree.decide(decision.entry, decision.state, decision.errors, changes.decided);
    if (ended) {
        m_finished = true;
        m_stopped = m_workers->stopped();
        changes.finished = true;
    }
    return changes;
}

void FolderScan::stop()
{
    if (m_workers)
        m_workers->stop();
}

bool FolderScan::isComplete() const
{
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
