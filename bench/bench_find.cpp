// TextSearch on a big text: a pattern that occurs once, near the end, searched from the start
// (the find bar's worst case short of no match at all), and a pattern that occurs nowhere.
//
//   bench_find [benchmark options] [FILE]
//
// FILE (UTF-8) is the text, as the panes hold it (bench/compare-tools --make-only DIR --sizes 60
// makes the 60 MB pair); without one, 60 MB of numbered lines are made up.

#include "text_view/TextSearch.h"
#include "text_view/TextStore.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QString>

#include <cstdio>

using namespace Tandor;

namespace {

const QString mark = QStringLiteral("tandor_find_mark_4711");

QString madeUpText()
{
    QString text;
    for (int i = 0; text.size() < 60'000'000; ++i)
        text += QStringLiteral("    value_%1 = compute(value_%1, %1)  # a line of made-up code\n")
                    .arg(i);
    return text;
}

// The text, with the mark put in once, a thousand units before its end.
TextStore &theText(const char *file = nullptr)
{
    static TextStore store = [file] {
        QString text;
        if (file) {
            QFile in(QString::fromLocal8Bit(file));
            if (!in.open(QIODevice::ReadOnly)) {
                std::fprintf(stderr, "cannot read %s\n", file);
                std::exit(2);
            }
            text = QString::fromUtf8(in.readAll());
        } else {
            text = madeUpText();
        }
        TextStore::Builder builder;
        builder.append(text);
        TextStore made = builder.take();
        made.replace(made.length() - 1000, 0, mark);
        return made;
    }();
    return store;
}

void find(benchmark::State &state, const QString &pattern, TextSearch::Options options,
          qsizetype expected)
{
    const TextStore &store = theText();
    const TextSearch search(pattern, options);
    for (auto _ : state) {
        const TextSearch::Found found = search.next(store, 0);
        if (found.start != expected) {
            state.SkipWithError("found the wrong place");
            break;
        }
        benchmark::DoNotOptimize(found);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * store.length() * 2);
    state.counters["MB"] = double(store.length()) / 1e6;
}

void onceNearTheEnd(benchmark::State &state, TextSearch::Options options)
{
    find(state, mark, options, theText().length() - 1000 - mark.size());
}

void nowhere(benchmark::State &state, TextSearch::Options options)
{
    find(state, QStringLiteral("zq_not_in_the_text"), options, -1);
}

BENCHMARK_CAPTURE(onceNearTheEnd, match_case, TextSearch::Options{true, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(onceNearTheEnd, any_case, TextSearch::Options{false, false})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(onceNearTheEnd, whole_word, TextSearch::Options{false, true})
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(nowhere, any_case, TextSearch::Options{false, false})
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    theText(argc > 1 ? argv[1] : nullptr);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
