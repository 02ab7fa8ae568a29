// Stopping a comparison from another thread and following its progress.

#include "DifferencePrinter.h"
#include "engine/KestDiff.h"
#include "engine/RowThreads.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

using Tandor::KestDiff::MatchPath;
using Tandor::KestDiff::RunControl;

namespace {

using Lines = std::vector<std::string>;

// Lines of a few texts in random order: many equal pairs, a wide band, a long run.
Lines fewTexts(unsigned seed, int count)
{
    std::mt19937 rng(seed);
    Lines lines;
    for (int i = 0; i < count; ++i)
        lines.push_back("line " + std::to_string(rng() % 4));
    return lines;
}

} // namespace

TEST(RunControl, ProgressReachesTheTotalOnEveryPath)
{
    const Lines a = fewTexts(1, 3000);
    const Lines b = fewTexts(2, 2500);
    const auto expected = Tandor::KestDiff::FindDifferences(a, b);
    for (const MatchPath path : {MatchPath::Thresholds, MatchPath::BitRows}) {
        for (const std::size_t budget : {std::size_t{0}, std::size_t{1} << 30}) {
            SCOPED_TRACE(testing::Message() << "path " << int(path) << ", budget " << budget);
            RunControl control;
            Tandor::KestDiff::Diff diff(a, b, true, &control);
            diff.setMatchPath(path);
            diff.setRowBudget(budget);
            EXPECT_EQ(diff.Calculate(), expected);
            EXPECT_GT(control.rowsToDo(), 0);
            EXPECT_EQ(control.rowsDone(), control.rowsToDo());
            EXPECT_EQ(control.rowsExpected(), control.rowsToDo());
        }
    }
}

// Read against the rows expected, the share done only rises as the hashing, the matching and the
// walk back count their rows in turn, where read against the rows to do it falls back when each
// pass starts.
TEST(RunControl, ShareOfTheRowsExpectedOnlyRises)
{
    Lines a = fewTexts(3, 20000);
    Lines b = a;
    for (std::size_t i = 0; i < b.size(); i += 97)
        b[i] = "changed " + std::to_string(i);
    for (const MatchPath path : {MatchPath::Thresholds, MatchPath::BitRows}) {
        SCOPED_TRACE(int(path));
        RunControl control;
        double expectedShare = 0;
        double toDoShare = 0;
        double fallBack = 0;
        double toDoFallBack = 0;
        control.setCounted([&](const RunControl &counted) {
            const double share = double(counted.rowsDone()) / double(counted.rowsExpected());
            fallBack = std::max(fallBack, expectedShare - share);
            expectedShare = share;
            const double plain = double(counted.rowsDone()) / double(counted.rowsToDo());
            toDoFallBack = std::max(toDoFallBack, toDoShare - plain);
            toDoShare = plain;
        });
        Tandor::KestDiff::Diff diff(a, b, true, &control);
        diff.setMatchPath(path);
        diff.setRowBudget(std::size_t{1} << 30);
        diff.Calculate();
        EXPECT_EQ(fallBack, 0.0);
        EXPECT_GT(toDoFallBack, 0.1);
        EXPECT_EQ(control.rowsExpected(), control.rowsDone());
    }
}

// A middle that parts into blocks counts every block's rows to do once the matching starts, so
// that the share done rises through the blocks instead of falling back at each: with the
// threshold method, which counts a row a line, the figure stays what it was then.
TEST(RunControl, ProgressCountsEveryBlockFromTheStart)
{
    Lines a;
    Lines b;
    for (int block = 0; block < 8; ++block) {
        for (const std::string &line : fewTexts(unsigned(block), 400))
            a.push_back(std::to_string(block) + line);
        for (const std::string &line : fewTexts(unsigned(block) + 100, 300))
            b.push_back(std::to_string(block) + line);
    }
    RunControl control;
    int64_t hashingToDo = -1;
    std::vector<int64_t> matchingToDo;
    control.setCounted([&](const RunControl &counted) {
        if (hashingToDo < 0)
            hashingToDo = counted.rowsToDo();
        if (counted.rowsToDo() != hashingToDo)
            matchingToDo.push_back(counted.rowsToDo());
    });
    Tandor::KestDiff::Diff diff(a, b, true, &control);
    diff.setMatchPath(MatchPath::Thresholds);
    diff.setBlockLines(500);
    EXPECT_EQ(diff.Calculate(), Tandor::KestDiff::FindDifferences(a, b));
    EXPECT_EQ(diff.matchStats().blocks, 8);
    ASSERT_GE(matchingToDo.size(), 8u);
    EXPECT_EQ(matchingToDo.front(), hashingToDo + diff.matchStats().sharedA);
    EXPECT_EQ(matchingToDo.back(), matchingToDo.front());
}

TEST(RunControl, RunsWithoutStopGiveTheResult)
{
    const Lines a = {"a", "b", "c"};
    const Lines b = {"a", "c", "d"};
    std::stop_source source;
    RunControl control(source.get_token());
    const auto diffs = Tandor::KestDiff::FindDifferences(a, b, control);
    ASSERT_TRUE(diffs.has_value());
    EXPECT_EQ(*diffs, Tandor::KestDiff::FindDifferences(a, b));
}

TEST(RunControl, StopBeforeTheStartGivesNoResult)
{
    std::stop_source source;
    source.request_stop();
    RunControl control(source.get_token());
    EXPECT_FALSE(Tandor::KestDiff::FindDifferences(Lines{"a"}, Lines{"b"}, control).has_value());
    // Diff keeps views of the lines: they must outlive it.
    const Lines a = {"a"};
    const Lines b = {"b"};
    Tandor::KestDiff::Diff diff(a, b, true, &control);
    EXPECT_THROW(diff.Calculate(), Tandor::KestDiff::RunStopped);
}

TEST(RunControl, StopFromAnotherThreadEndsTheRunWithoutResult)
{
    // Unrelated texts of few distinct lines, B five times as long as A: bit rows that stay wide
    // (every chain runs across the diagonals between the two ends), about a second of work if
    // not stopped. The stop comes once the matcher has counted rows; with two threads it finds
    // the rows split between them, and both must end.
    const Lines a = fewTexts(3, 120000);
    const Lines b = fewTexts(4, 600000);
    const Tandor::KestDiff::RowThreading machine = Tandor::KestDiff::rowThreading();
    for (const int32_t threads : {1, 2}) {
        SCOPED_TRACE(testing::Message() << threads << " threads");
        Tandor::KestDiff::setRowThreading({threads, 64, 0, 2048});
        std::stop_source source;
        RunControl control(source.get_token());
        std::optional<std::vector<Tandor::KestDiff::Difference>> result;
        std::jthread worker([&] { result = Tandor::KestDiff::FindDifferences(a, b, control); });
        while (control.rowsDone() <= static_cast<int64_t>(a.size() + b.size()))
            std::this_thread::yield();
        source.request_stop();
        worker.join();
        EXPECT_FALSE(result.has_value());
        EXPECT_LT(control.rowsDone(), control.rowsToDo());
    }
    Tandor::KestDiff::setRowThreading(machine);
}

// A stop that comes during the walk back (the chain read off the kept rows) ends the run without
// a result, whether the walk only reads the rows (all kept: one level) or recomputes them between
// checkpoints (several levels, on one thread or two). The texts are edited copies, numbered lines
// with every 40th replaced and the first moved to the end of B (so that what can pair does not
// start alike): a narrow band, and a walk that goes up all 400,000 rows. The stop is requested at
// the first count of the walk, when it has most of its rows still to go.
TEST(RunControl, StopDuringTheWalkBackEndsTheRun)
{
    const int count = 400000;
    Lines a;
    Lines b;
    for (int i = 0; i < count; ++i) {
        a.push_back("line " + std::to_string(i));
        b.push_back(i % 40 == 7 ? "changed " + std::to_string(i) : a.back());
    }
    std::rotate(b.begin(), b.begin() + 1, b.end());
    struct Case
    {
        const char *name;
        std::size_t rowBudget;
        int32_t threads;
    };
    const Case cases[] = {{"every row kept", std::size_t{1} << 40, 1},
                          {"rows recomputed", 0, 1},
                          {"rows recomputed on two threads", 0, 2}};
    const Tandor::KestDiff::RowThreading machine = Tandor::KestDiff::rowThreading();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Tandor::KestDiff::setRowThreading({c.threads, 1, 0, 2048});
        std::stop_source source;
        RunControl control(source.get_token());
        // The rows to do grow twice: by the matcher's rows when the forward pass starts (after
        // the hashing), and by the walk's when the walk starts.
        int64_t hashingToDo = -1;
        int64_t forwardToDo = -1;
        int64_t stoppedAt = -1;
        int64_t leftAtStop = 0;
        std::chrono::steady_clock::time_point stopTime;
        control.setCounted([&](const RunControl &counted) {
            if (hashingToDo < 0)
                hashingToDo = counted.rowsToDo();
            if (forwardToDo < 0 && counted.rowsToDo() > hashingToDo)
                forwardToDo = counted.rowsToDo();
            if (stoppedAt >= 0 || forwardToDo < 0 || counted.rowsToDo() <= forwardToDo)
                return;
            stoppedAt = counted.rowsDone();
            leftAtStop = counted.rowsToDo() - counted.rowsDone();
            stopTime = std::chrono::steady_clock::now();
            source.request_stop();
        });
        Tandor::KestDiff::Diff diff(a, b, true, &control);
        diff.setMatchPath(MatchPath::BitRows);
        diff.setRowBudget(c.rowBudget);
        // Lines this distinct part into blocks: one matcher over the whole, so that one walk
        // back has half the rows ahead of it.
        diff.setBlockLines(int64_t{1} << 40);
        bool stopped = false;
        try {
            diff.Calculate();
        } catch (const Tandor::KestDiff::RunStopped &) {
            stopped = true;
        }
        const auto stopToEnd = std::chrono::steady_clock::now() - stopTime;
        EXPECT_TRUE(stopped);
        if (stoppedAt < 0) {
            ADD_FAILURE() << "no stop during the walk back: it counted no rows";
            continue;
        }
        EXPECT_GE(leftAtStop, count / 2);
        EXPECT_LT(stopToEnd, std::chrono::milliseconds(500));
    }
    Tandor::KestDiff::setRowThreading(machine);
}
