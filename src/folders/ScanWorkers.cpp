/*
 * Walks two folder trees in parallel and reports how each pair of entries compares. start looks at
 * the roots and seeds a priority queue; each worker pops a job, either merging two sorted listings
 * in list, which yields jobs for the children, or reading two files in compare. Results gather
 * under m_resultsMutex, which also guards the entry ids, until take swaps them out. The jobs have
 * a mutex of their own, never held while results are published. One-sided folders asked for later
 * go through a separate thread and queue, and outlive stop, ending only in the destructor.
 */
#include "ScanWorkers.h"

#include "FileSameness.h"
#include "FolderListing.h"
#include "FolderScan.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <optional>

namespace Tandor::Folders {

// The folders above a listing and the listing's own, by device and inode on each side: a folder
// found among them again is a loop.
struct ScanWorkers::Ancestry
{
    // A side's device and inode count only where its present flag is set; a folder found on one
    // side leaves the other slot zeroed.
    std::array<dev_t, 2> device{};
    std::array<ino_t, 2> inode{};
    std::array<bool, 2> present{};
    // Sibling jobs share one parent chain. It is const once built, so workers can walk it without
    // a lock.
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

namespace {

// Depth-first order of relative paths: '/' sorts before every byte of a name, so a folder's
// contents come right after it.
bool comesBefore(const std::string &a, const std::string &b)
{
    const std::size_t common = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < common; ++i) {
        // Plain byte order would put "a.txt" before "a/b", since '.' is 46 and '/' is 47. Counting
        // '/' as 0 puts "a/b" first, next to its folder "a". The cast to unsigned keeps bytes
        // above 127 after ASCII.
        const unsigned char x = a[i] == '/' ? 0 : static_cast<unsigned char>(a[i]);
        const unsigned char y = b[i] == '/' ? 0 : static_cast<unsigned char>(b[i]);
        if (x != y)
            return x < y;
    }
    // With a common prefix the shorter path comes first, so a folder precedes what is in it.
    return a.size() < b.size();
}

std::string childPath(const std::string &path, const std::string &name)
{
    // The top folder's path is empty, and its children must not get a leading slash.
    return path.empty() ? name : path + '/' + name;
}

bool sameFile(const ListedName &a, const ListedName &b)
{
    // An inode number is unique only within its device, so both must match.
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
        // readlink cuts a long text off silently and adds no NUL, so only a result shorter than
        // the buffer is known to be whole. A text of exactly 256 bytes fills the first buffer and
        // is read again with 512.
        if (std::size_t(got) < text.size()) {
            text.resize(std::size_t(got));
            return text;
        }
        text.resize(text.size() * 2);
    }
}

} // namespace

namespace {

// Lowers the calling thread's priority by `steps` (Linux takes a thread's id for PRIO_PROCESS).
void lowerThisThread(int steps)
{
    if (steps <= 0)
        return;
    const pid_t thread = ::gettid();
    // getpriority can return -1 as a real priority, so errno, cleared beforehand, is what tells a
    // failure. On failure the priority stays as it was.
    errno = 0;
    const int now = ::getpriority(PRIO_PROCESS, id_t(thread));
    if (errno == 0)
        ::setpriority(PRIO_PROCESS, id_t(thread), std::min(now + steps, 19));
}

} // namespace

bool ScanWorkers::LaterJob::operator()(const Job &a, const Job &b) const
{
    // priority_queue keeps its greatest element on top. Swapping the arguments makes the earliest
    // path the greatest.
    return comesBefore(b.path, a.path);
}

ScanWorkers::ScanWorkers(const std::array<std::string, 2> &roots, const ScanOptions &options,
                         const std::function<void()> &wakeUp)
    : m_roots(roots)
    , m_options(options)
    , m_wakeUp(wakeUp)
{
}

ScanWorkers::~ScanWorkers()
{
    // The workers are joined before the one-sided thread is told to close; both must be gone
    // before the mutexes and queues they use are destroyed.
    stop();
    for (std::thread &thread : m_threads)
        thread.join();
    {
        std::lock_guard lock(m_oneSidedMutex);
        // Set under the mutex, so that the thread cannot test its condition, miss this change and
        // then sleep through the notification.
        m_closing = true;
        m_oneSidedReady.notify_all();
    }
    if (m_oneSidedThread.joinable())
        m_oneSidedThread.join();
}

void ScanWorkers::listOneSided(EntryId folder, std::string path, int side)
{
    std::lock_guard lock(m_oneSidedMutex);
    m_oneSided.push_back({folder, std::move(path), side});
    // The thread starts with the first request and then serves all later ones. It cannot read the
    // queue before this lock is released.
    if (!m_oneSidedThread.joinable())
        m_oneSidedThread = std::thread([this] { listOneSidedWork(); });
    m_oneSidedReady.notify_one();
}

void ScanWorkers::listOneSidedWork()
{
    lowerThisThread(m_options.lowerPriority);
    for (;;) {
        OneSidedRequest request;
        {
            std::unique_lock lock(m_oneSidedMutex);
            m_oneSidedReady.wait(lock, [&] { return m_closing.load() || !m_oneSided.empty(); });
            if (m_closing.load())
                return;
            // The folder asked for last first: the one the user has just opened.
            request = std::move(m_oneSided.back());
            m_oneSided.pop_back();
        }
        listOneSidedNow(request);
    }
}

// A request carries no Ancestry, so the folders above are found again from the path. For "a/b/c"
// these are "a/b", "a" and then the empty path, the root. The root itself has nothing above it and
// gives false.
bool ScanWorkers::leadsUp(const std::string &path, int side) const
{
    const ListedName self = lookAt(pathOf(path, side), m_options.followLinks);
    if (self.info.error != 0)
        return false;
    std::string up = path;
    while (!up.empty()) {
        const std::size_t slash = up.rfind('/');
        up = slash == std::string::npos ? std::string() : up.substr(0, slash);
        // Links are followed here whatever the option says, because the path runs through these
        // folders and what counts is where they lead.
        const ListedName above = lookAt(pathOf(up, side), true);
        if (above.info.error == 0 && above.device == self.device && above.inode == self.inode)
            return true;
    }
    return false;
}

// Publishes one level only and makes no jobs for subfolders. When the folder cannot be read or is
// a loop, the listing still goes out, with the error and no children, so the request gets an
// answer.
void ScanWorkers::listOneSidedNow(const OneSidedRequest &request)
{
    const int side = request.side;
    ScanListing listing;
    listing.folder = request.folder;
    listing.counted = false;
    FolderListing names(pathOf(request.path, side), m_options, false);
    listing.errors[side] = names.error();
    if (listing.errors[side] == 0 && leadsUp(request.path, side))
        listing.errors[side] = kLoopError;
    if (listing.errors[side] == 0) {
        listing.children.reserve(names.names().size());
        for (std::size_t i = 0; i < names.names().size(); ++i) {
            // The scan is going away: a big folder is not looked at to its end.
            if (m_closing.load())
                return;
            const ListedName &found = names.look(i, m_options.followLinks);
            EntryRecord record;
            record.name = found.name;
            record.sides[side] = found.info;
            record.state = side == 0 ? State::OnlyA : State::OnlyB;
            listing.children.push_back(std::move(record));
        }
    }
    publish([&] {
        // Uncounted listings use up ids as well: the id counter must advance for every child
        // published, or later listings would get ids already taken.
        m_nextId += EntryId(listing.children.size());
        m_listings.push_back(std::move(listing));
    });
}

std::string ScanWorkers::pathOf(const std::string &relativePath, int side) const
{
    return relativePath.empty() ? m_roots[side] : joinPath(m_roots[side], relativePath);
}

// Only asks the threads to end; the destructor joins them. The flag is set before the lock is
// taken, so a worker that has just found it unset is already waiting when the notification comes.
// A comparison under way is given the same flag.
void ScanWorkers::stop()
{
    m_stop.store(true);
    std::lock_guard lock(m_jobsMutex);
    m_jobsReady.notify_all();
}

void ScanWorkers::take(bool wait, std::vector<ScanListing> &listings,
                       std::vector<ScanDecision> &decisions, bool &ended)
{
    std::unique_lock lock(m_resultsMutex);
    if (wait) {
        m_resultsReady.wait(lock,
                            [&] { return !m_listings.empty() || !m_decisions.empty() || m_ended; });
    }
    // The swap hands over whatever the caller's vectors held, so they must come in empty, or old
    // results would be published again.
    listings.swap(m_listings);
    decisions.swap(m_decisions);
    ended = m_ended;
    // From here on the next publication calls the wake-up again.
    m_wakePending = false;
}

template<typename Add> void ScanWorkers::publish(Add add)
{
    bool wake = false;
    {
        std::lock_guard lock(m_resultsMutex);
        add();
        // Several publications between two calls of take cause one wake-up: the first sets the
        // pending flag and the others find it set.
        wake = !m_wakePending;
        m_wakePending = true;
        m_resultsReady.notify_all();
    }
    // Called after the lock is released, so that a wake-up which calls take at once does not
    // deadlock.
    if (wake && m_wakeUp)
        m_wakeUp();
}

void ScanWorkers::publishDecisions(std::vector<ScanDecision> &held)
{
    if (held.empty())
        return;
    publish([&] { m_decisions.insert(m_decisions.end(), held.begin(), held.end()); });
    held.clear();
}

void ScanWorkers::publishEnd()
{
    {
        std::lock_guard lock(m_resultsMutex);
        m_ended = true;
        m_resultsReady.notify_all();
    }
    // Called even when an earlier wake-up is still pending.
    if (m_wakeUp)
        m_wakeUp();
}

void ScanWorkers::work()
{
    lowerThisThread(m_options.lowerPriority);
    // Decisions are published a batch at a time: each publication may wake the owner.
    std::vector<ScanDecision> held;
    auto heldSince = std::chrono::steady_clock::now();
    for (;;) {
        Job job;
        {
            std::unique_lock lock(m_jobsMutex);
            // A worker about to sleep hands over its decisions first, or they could wait as long
            // as the slowest job elsewhere. The jobs lock is dropped meanwhile because publishing
            // may run the owner's wake-up; the wait below tests the queue afresh.
            if (m_jobs.empty() && !held.empty()) {
                lock.unlock();
                publishDecisions(held);
                lock.lock();
            }
            // An empty queue alone is not the end, since a running listing may still add jobs.
            // Only when no job is running either can nothing more come.
            m_jobsReady.wait(lock, [&] { return m_stop || !m_jobs.empty() || m_running == 0; });
            if (m_stop || m_jobs.empty())
                break;
            job = m_jobs.top();
            m_jobs.pop();
            // Counted under the same lock as the pop, so no other worker can see an empty queue
            // and no running job while this one may still add some.
            ++m_running;
        }
        std::vector<Job> more;
        if (job.list) {
            list(job, more, held);
        } else {
            // The batch time runs from the start of the comparison that may give the first held
            // decision.
            if (held.empty())
                heldSince = std::chrono::steady_clock::now();
            compare(job, held);
            if (held.size() >= kBatch || std::chrono::steady_clock::now() - heldSince > kBatchTime)
                publishDecisions(held);
        }
        // New jobs go in and the running count goes down under one lock; done apart, the others
        // could take the gap for the end of the walk.
        std::lock_guard lock(m_jobsMutex);
        for (Job &next : more)
            m_jobs.push(std::move(next));
        --m_running;
        // One new job needs one sleeper. Several jobs, or the end of the walk, concern all of
        // them.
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
        // Each worker has published its last decisions before it counts itself out, so the end is
        // announced after all of them.
        last = --m_live == 0;
    }
    if (last)
        publishEnd();
}

void ScanWorkers::compare(const Job &job, std::vector<ScanDecision> &held)
{
    const FileVerdict verdict =
        compareFileContents(pathOf(job.path, 0), pathOf(job.path, 1), m_options.lineRules, m_stop);
    // A verdict still Pending decides nothing, so none is published for the entry.
    if (verdict.state != State::Pending)
        held.push_back({job.entry, verdict.state, verdict.errors});
}

// Merges the two sorted name lists into one list of children, settles what needs no file contents,
// and collects jobs for the rest. The held decisions are published together with the listing.
void ScanWorkers::list(const Job &job, std::vector<Job> &more, std::vector<ScanDecision> &held)
{
    const ScanOptions &options = m_options;
    const bool atTop = job.path.empty();
    std::array<std::unique_ptr<FolderListing>, 2> sides;
    ScanListing listing;
    listing.folder = job.entry;
    for (int side = 0; side < 2; ++side) {
        // An absent side gets an empty listing, so the merge below needs no special case for it.
        sides[side] = job.sides[side]
                          ? std::make_unique<FolderListing>(pathOf(job.path, side), options, atTop)
                          : std::make_unique<FolderListing>();
        listing.errors[side] = sides[side]->error();
    }
    if (m_stop.load())
        return;
    const bool failed = listing.errors[0] != 0 || listing.errors[1] != 0;
    const bool follow = options.followLinks;
    // The children, and for each the job it needs, made before the ids are known.
    std::vector<std::pair<std::size_t, Job>> childJobs;
    // If either side fails, the listing carries the errors and no children; the names of the
    // readable side would otherwise look one-sided.
    if (!failed) {
        const std::vector<ListedName> &a = sides[0]->names();
        const std::vector<ListedName> &b = sides[1]->names();
        std::size_t i = 0;
        std::size_t j = 0;
        listing.children.reserve(std::max(a.size(), b.size()));
        while (i < a.size() || j < b.size()) {
            const ListedName *found[2] = {nullptr, nullptr};
            // The smaller name is taken, or both when equal. With A holding x and z and B holding
            // y, the rounds give x from A, y from B, z from A. Both lists must be in the same
            // order, and the size tests keep the indexes in range.
            const bool fromA = j == b.size() || (i < a.size() && a[i].name <= b[j].name);
            const bool fromB = i == a.size() || (j < b.size() && b[j].name <= a[i].name);
            const bool both = fromA && fromB;
            // Going into one-sided folders needs the look too, as only the kind tells that a name
            // is a folder.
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
                // Stays true only if every side present repeats a folder above it. If A's link
                // leads back up while B has a new folder there, the pair is still listed.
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
                // The record is pushed after this, so the current size is the index it will have.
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
                // One folder reached from both sides is the same without being read.
                if (sameFile(*found[0], *found[1]) || !options.intoSubfolders) {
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
                    // Unequal sizes settle a byte comparison at once. Under line rules files of 10
                    // and 12 bytes may still count as the same, so they must be read.
                    record.state = State::Different;
                } else if (infoA.size == 0 && infoB.size == 0) {
                    record.state = State::Same;
                } else {
                    next.sides = {true, true};
                    childJobs.emplace_back(listing.children.size(), std::move(next));
                }
            } else if (infoA.kind == Kind::Symlink) {
                const std::optional<std::string> textA = linkText(pathOf(next.path, 0));
                // Saved at once, because the second readlink may overwrite errno.
                const int errorA = textA ? 0 : errno;
                const std::optional<std::string> textB = linkText(pathOf(next.path, 1));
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
        // Ids are handed out under the lock that orders the listings, so both follow one sequence.
        // With m_nextId at 4 and three children, these get 4, 5 and 6 and the next listing starts
        // at 7. The size is read before the listing is moved away.
        first = m_nextId;
        m_nextId += EntryId(listing.children.size());
        m_listings.push_back(std::move(listing));
        m_decisions.insert(m_decisions.end(), held.begin(), held.end());
    });
    held.clear();
    for (auto &[index, next] : childJobs) {
        // The child at index 2 of a listing starting at 4 gets entry 6. The caller queues these
        // jobs only after this method returns, when the listing is already out.
        next.entry = first + EntryId(index);
        more.push_back(std::move(next));
    }
}

EntryRecord ScanWorkers::start()
{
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
        // Only ENOENT counts as absent. Any other error on the second root, such as a denied
        // access, makes the root an error below.
        if (m_options.descendOnlyIn[side] && roots[side].info.error == 0 &&
            roots[side].info.kind == Kind::Folder && roots[1 - side].info.error == ENOENT)
            oneSided = side;
    }
    if (oneSided >= 0) {
        // Clears the ENOENT, so that the missing root reads as an absent side and not as a
        // failure.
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
    // No lock is needed, as no worker runs yet. When the roots are settled without a listing the
    // queue stays empty, and the workers end at once and announce the end.
    for (Job &job : jobs)
        m_jobs.push(std::move(job));
    unsigned threads = m_options.threads;
    if (threads == 0)
        threads = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
    // Set before the first thread starts, since a thread that finishes early counts this down.
    m_live = threads;
    for (unsigned i = 0; i < threads; ++i)
        m_threads.emplace_back([this] { work(); });
    return root;
}

} // namespace Tandor::Folders
