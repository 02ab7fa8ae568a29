#pragma once

#include "FolderTree.h"
#include "ScanOptions.h"

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <queue>
#include <string>
#include <thread>
#include <vector>

namespace Tandor::Folders {

// A folder's listing as the workers publish it: its children, in order, to be placed in the
// tree at the ids that follow those published before.
struct ScanListing
{
    EntryId folder = kNoEntry;
    std::array<int32_t, 2> errors{};
    std::vector<EntryRecord> children;
    bool counted = true; // false: the contents of a one-sided folder, asked for (listOneSided)
};

// A file pair's verdict as the workers publish it.
struct ScanDecision
{
    EntryId entry = kNoEntry;
    State state = State::Pending;
    std::array<int32_t, 2> errors{};
};

// The threads of a FolderScan: they list folder pairs and compare file pairs, taking the jobs in
// depth-first name order, and publish listings and decisions in batches for the owner to take.
// A listing is published before any job for its children exists, so the owner always finds an
// entry in place before its decision.
class ScanWorkers
{
public:
    // The roots, the options and the wake-up are the scan's, which outlives the workers.
    ScanWorkers(const std::array<std::string, 2> &roots, const ScanOptions &options,
                const std::function<void()> &wakeUp);
    // Stops the threads and waits for them.
    ~ScanWorkers();
    ScanWorkers(const ScanWorkers &) = delete;
    ScanWorkers &operator=(const ScanWorkers &) = delete;

    // Looks at the two roots, starts the threads on them and gives the root's entry.
    EntryRecord start();
    void stop();
    bool stopped() const { return m_stop.load(); }

    // Takes what was published; with wait, waits for something or the end. `ended`: the
    // threads are done, and nothing more comes.
    void take(bool wait, std::vector<ScanListing> &listings, std::vector<ScanDecision> &decisions,
              bool &ended);

    // Lists a folder present on one side only (`side`), `path` below the roots, on a thread of
    // its own: its names, each on that side only, looked at and never opened. The listing is
    // published as the others are, uncounted, also once the walk has ended or was stopped.
    void listOneSided(EntryId folder, std::string path, int side);

private:
    struct Ancestry;
    struct Job
    {
        std::string path; // below the roots
        EntryId entry = kNoEntry;
        bool list = false; // list the folder, else compare the two files
        std::array<bool, 2> sides{};
        std::shared_ptr<const Ancestry> ancestry; // for a listing: the folder and those above it
    };
    // Depth-first name order, the earliest job on top.
    struct LaterJob
    {
        bool operator()(const Job &a, const Job &b) const;
    };

    struct OneSidedRequest
    {
        EntryId folder = kNoEntry;
        std::string path;
        int side = 0;
    };

    std::string pathOf(const std::string &relativePath, int side) const;
    void work();
    void listOneSidedWork();
    void listOneSidedNow(const OneSidedRequest &request);
    // Whether the folder at `path` on `side` is one of the folders above it (a link back up).
    bool leadsUp(const std::string &path, int side) const;
    void list(const Job &job, std::vector<Job> &more, std::vector<ScanDecision> &held);
    void compare(const Job &job, std::vector<ScanDecision> &held);
    void publishDecisions(std::vector<ScanDecision> &held);
    void publishEnd();
    // Publishes under the results lock; `add` runs there. Wakes the owner when nothing was
    // waiting for it.
    template<typename Add> void publish(Add add);

    // Decisions held back at most this many, or this long, or until the worker has nothing to do.
    static constexpr std::size_t kBatch = 256;
    static constexpr std::chrono::milliseconds kBatchTime{5};

    const std::array<std::string, 2> &m_roots;
    const ScanOptions &m_options;
    const std::function<void()> &m_wakeUp;
    std::vector<std::thread> m_threads;
    std::atomic<bool> m_stop{false};

    std::mutex m_jobsMutex;
    std::condition_variable m_jobsReady;
    std::priority_queue<Job, std::vector<Job>, LaterJob> m_jobs;
    unsigned m_running = 0;
    unsigned m_live = 0;

    std::mutex m_resultsMutex;
    std::condition_variable m_resultsReady;
    std::vector<ScanListing> m_listings;
    std::vector<ScanDecision> m_decisions;
    EntryId m_nextId = 1; // the root is 0
    bool m_ended = false;
    bool m_wakePending = false;

    // The one-sided folders asked for, and the thread that lists them (started at the first).
    std::mutex m_oneSidedMutex;
    std::condition_variable m_oneSidedReady;
    std::vector<OneSidedRequest> m_oneSided;
    std::atomic<bool> m_closing{false};
    std::thread m_oneSidedThread;
};

} // namespace Tandor::Folders
