// Stopping a comparison from another thread and following its progress.

#include "DifferencePrinter.h"
#include "engine/KestDiff.h"
#include "engine/RowThreads.h"

#include <gtest/gtest.h>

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
        }
    }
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
