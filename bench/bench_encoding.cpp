// TextEncoding::decode on 12 MB buffers: ASCII source text, Japanese text in each encoding, and
// random bytes (the worst case: an invalid sequence every few bytes).

#include "encoding/TextEncoding.h"

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <random>
#include <string>

using namespace Tandor;

namespace {

using Tandor::TextEncoding;
using Kind = TextEncoding::Kind;

constexpr std::size_t kSize = 12 * 1000 * 1000;

const char *const kJapaneseLine =
    "今日は朝から雨が降っています。駅までの道で、古い本屋を見つけました。"
    "棚にはカタカナの雑誌と漢字の辞書が並んでいます。 int x = 42;\n";

// Appends whole pieces, so no character is cut at the end and the result can pass kSize by less
// than one piece. The piece must not be empty, or the loop would not end.
std::string repeatToSize(const std::string &piece)
{
    std::string bytes;
    bytes.reserve(kSize + piece.size());
    while (bytes.size() < kSize)
        bytes += piece;
    return bytes;
}

// kJapaneseLine in the charset, through glibc's iconv.
std::string encodeLine(const char *charset)
{
    const iconv_t cd = iconv_open(charset, "UTF-8");
    std::string in = kJapaneseLine;
    // iconv writes into a buffer of fixed size; the surplus leaves room for escape sequences in
    // charsets that switch state.
    std::string out(in.size() * 2 + 16, '\0');
    char *inPtr = in.data();
    char *outPtr = out.data();
    std::size_t inLeft = in.size();
    std::size_t outLeft = out.size();
    iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    // A null input makes iconv write whatever returns a stateful charset such as ISO-2022-JP to
    // its initial state, which every repeated copy of the line starts from.
    iconv(cd, nullptr, nullptr, &outPtr, &outLeft);
    iconv_close(cd);
    // outLeft is the unused space, so this keeps just the bytes written.
    out.resize(out.size() - outLeft);
    return out;
}

std::string japaneseBytes(Kind kind)
{
    switch (kind) {
    case Kind::UTF8: return repeatToSize(kJapaneseLine);
    case Kind::ShiftJIS:
    case Kind::MacJapanese: // the same bytes for JIS X 0208 text
        return repeatToSize(encodeLine("SHIFT_JIS"));
    case Kind::EUCJP: return repeatToSize(encodeLine("EUC-JP"));
    case Kind::JISX0212: return repeatToSize("\x30\x21\x30\x22\xB0\xA1\x44\x5E \r\n");
    case Kind::ISO2022JP: return repeatToSize(encodeLine("ISO-2022-JP"));
    case Kind::CP932: return repeatToSize(encodeLine("CP932"));
    // Leaves the switch for the source-code line below.
    case Kind::ASCII: break;
    }
    return repeatToSize("    for (int i = 0; i < count; ++i) total += values[i];\n");
}

void run(benchmark::State &state, const std::string &bytes)
{
    // The benchmark's argument is the Kind's number. The encoding is set up before the loop, so
    // its construction is not timed.
    const auto encoding = TextEncoding::predefined(static_cast<Kind>(state.range(0)));
    std::size_t units = 0;
    for (auto _ : state) {
        const std::u16string text = encoding.decode(bytes);
        units = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["units"] = static_cast<double>(units);
    // Throughput counts input bytes, not the UTF-16 units produced, which are reported separately.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(bytes.size()));
}

void BM_Ascii(benchmark::State &state)
{
    // Static, so the buffer is built once and shared by the runs for all kinds.
    static const std::string bytes = japaneseBytes(Kind::ASCII);
    run(state, bytes);
}

void BM_Japanese(benchmark::State &state)
{
    // The bytes depend on the kind, so they are rebuilt on each call, outside the timed loop.
    run(state, japaneseBytes(static_cast<Kind>(state.range(0))));
}

void BM_RandomBytes(benchmark::State &state)
{
    static const std::string bytes = [] {
        // The constant seed gives every kind the same bytes.
        std::mt19937 random(1);
        std::string b(kSize, '\0');
        for (char &c : b)
            c = static_cast<char>(random());
        return b;
    }();
    run(state, bytes);
}

void allKinds(benchmark::internal::Benchmark *b)
{
    // The range must cover the Kind values, here 0 to 7; a kind added after them is not measured
    // until the bound grows.
    for (int kind = 0; kind < 8; ++kind)
        b->Arg(kind);
    b->Unit(benchmark::kMillisecond);
}

} // namespace

// Every decoder gets the same ASCII bytes here, whereas BM_Japanese gives each one text in its own
// encoding.
BENCHMARK(BM_Ascii)->Apply(allKinds);
BENCHMARK(BM_Japanese)->Apply(allKinds);
BENCHMARK(BM_RandomBytes)->Apply(allKinds);

BENCHMARK_MAIN();
