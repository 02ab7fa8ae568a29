#pragma once

#include "Options.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace Tandor::Cli {

// Pairs of files compared on worker threads ahead of the place where their output is printed:
// diff -r prints in name order, but the pairs found to differ can be compared in any order.
// Each pair's output is kept until it is taken; a pair asked for before a worker started it is
// compared on the asking thread. At most `maxKept` finished outputs wait to be taken, so that
// the workers never run far ahead of the printing.
class PairOutputs
{
public:
    struct Output
    {
        std::string out;
        std::string err;
        int status = 0;
    };

    explicit PairOutputs(unsigned threads, std::size_t maxKept = 1024);
    ~PairOutputs();
    PairOutputs(const PairOutputs &) = delete;
    PairOutputs &operator=(const PairOutputs &) = delete;

    // Queues the comparison of the pair that the options' operands name, under a key of the
    // caller's.
    void start(uint32_t key, Options options);
    bool isStarted(uint32_t key) const;
    // The pair's output, waiting for it when a worker is comparing it.
    Output take(uint32_t key);

private:
    struct Pair
    {
        Options options;
        Output output;
        bool running = false;
        bool done = false;
    };

    static void compare(Pair &pair);
    void work();

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::unordered_map<uint32_t, std::shared_ptr<Pair>> m_pairs;
    std::deque<uint32_t> m_queue;
    std::size_t m_kept = 0; // finished and not yet taken
    std::size_t m_maxKept;
    bool m_stopping = false;
    std::vector<std::thread> m_threads;
};

} // namespace Tandor::Cli
