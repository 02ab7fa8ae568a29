// FindDifferences on generated texts of 1k, 10k and 100k lines.

#include "GeneratedText.h"
#include "engine/KestDiff.h"

#include <benchmark/benchmark.h>

using namespace Tandor;

namespace {

// The caller builds the text while making the argument, before the loop starts, so the timing
// covers FindDifferences and the release of its result but not the generation.
void run(benchmark::State &state, const GeneratedText &text)
{
    std::size_t records = 0;
    for (auto _ : state) {
        const auto diffs = Tandor::KestDiff::FindDifferences(text.a, text.b);
        records = diffs.size();
        benchmark::DoNotOptimize(diffs.data());
    }
    state.counters["records"] = static_cast<double>(records);
    // An item is a line of text A; B's lines are not counted.
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(text.a.size()));
}

void BM_DistinctLines(benchmark::State &state)
{
    // The library may call this function several times while settling the iteration count; the
    // constant seed gives each call the same text.
    run(state, GeneratedText::distinctLines(static_cast<int>(state.range(0)), 1));
}

void BM_SourceLike(benchmark::State &state)
{
    run(state, GeneratedText::sourceLike(static_cast<int>(state.range(0)), 2));
}

} // namespace

BENCHMARK(BM_DistinctLines)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SourceLike)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
