// Engine fuzzer: the input becomes two arrays of lines; every way of matching must give a list
// of records that keeps the record invariants, pairs the lines outside the records into a common
// subsequence of the longest length, and equals the plain reference transcription. The
// reference costs a map search per pair of equal lines, so inputs with very many such pairs are
// checked against the engine's other ways of matching instead (all must agree anyway), and so is
// the middle parted into independent blocks.
//
// Input: byte 0 picks the form, byte 1 where the rest splits into text A and text B.
// Even form: lines end at LF. Odd form: each byte is one line of a small alphabet (2 to 9
// letters, from the form byte), which gives the many repeated lines that stress the matcher.

#include "ReferenceDiff.h"
#include "engine/Diff.h"
#include "engine/RowThreads.h"
#include "engine/RowUpdate.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

void check(bool ok, const char *what)
{
    if (!ok) {
        std::fprintf(stderr, "engine fuzzer: %s\n", what);
        std::abort();
    }
}

Lines toLines(std::string_view bytes, uint8_t form)
{
    Lines lines;
    if (form & 1) {
        const int alphabet = 2 + (form >> 1) % 8;
        for (const char c : bytes)
            lines.emplace_back(1, char('a' + uint8_t(c) % alphabet));
        return lines;
    }
    std::size_t start = 0;
    while (start < bytes.size()) {
        std::size_t end = bytes.find('\n', start);
        if (end == std::string_view::npos)
            end = bytes.size();
        lines.emplace_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

// Length of a longest common subsequence, from one row of the table at a time.
int32_t lcsLength(const Lines &a, const Lines &b)
{
    std::vector<int32_t> row(b.size() + 1, 0);
    for (const std::string &x : a) {
        int32_t diagonal = 0;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int32_t above = row[j];
            row[j] = x == b[j - 1] ? diagonal + 1 : std::max(row[j], row[j - 1]);
            diagonal = above;
        }
    }
    return row.back();
}

// Checks the records and returns the number of lines they leave paired.
int32_t checkRecords(const std::vector<Tandor::KestDiff::Difference> &diffs, const Lines &a,
                     const Lines &b)
{
    const auto n = int32_t(a.size());
    const auto m = int32_t(b.size());
    // Next unread line of each text: the lines from here to a record's Start pair in order.
    int32_t ai = 0;
    int32_t bi = 0;
    int32_t paired = 0;
    const auto pairRun = [&](int32_t toA, int32_t toB, bool mustPair) {
        check(toA - ai == toB - bi, "unequal runs of paired lines");
        check(!mustPair || toA > ai, "records touch");
        for (; ai < toA; ++ai, ++bi, ++paired)
            check(a[ai] == b[bi], "paired lines differ");
    };
    for (std::size_t k = 0; k < diffs.size(); ++k) {
        const Tandor::KestDiff::Difference &d = diffs[k];
        check(d.DeletedEnd() >= 0 || d.AddedEnd() >= 0, "record with two empty sides");
        check(d.DeletedEnd() < 0 || (0 <= d.DeletedStart() && d.DeletedStart() <= d.DeletedEnd()),
              "bad deleted range");
        check(d.AddedEnd() < 0 || (0 <= d.AddedStart() && d.AddedStart() <= d.AddedEnd()),
              "bad added range");
        check(d.DeletedStart() >= ai && d.AddedStart() >= bi, "records out of order");
        check(d.DeletedEnd() < n && d.AddedEnd() < m && d.DeletedStart() <= n &&
                  d.AddedStart() <= m,
              "record beyond the text");
        pairRun(d.DeletedStart(), d.AddedStart(), k > 0);
        ai = d.DeletedEnd() >= 0 ? d.DeletedEnd() + 1 : d.DeletedStart();
        bi = d.AddedEnd() >= 0 ? d.AddedEnd() + 1 : d.AddedStart();
    }
    pairRun(n, m, false);
    return paired;
}

// Pairs (A line, B line) of equal text: the reference's cost.
int64_t equalPairs(const Lines &a, const Lines &b)
{
    std::map<std::string, int64_t> countA;
    for (const std::string &x : a)
        ++countA[x];
    int64_t pairs = 0;
    for (const std::string &y : b) {
        const auto found = countA.find(y);
        if (found != countA.end())
            pairs += found->second;
    }
    return pairs;
}

constexpr int64_t kReferencePairs = 20000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, std::size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t form = data[0];
    const std::string_view rest(reinterpret_cast<const char *>(data + 2), size - 2);
    const std::size_t split = rest.size() * data[1] / 255;
    const Lines a = toLines(rest.substr(0, split), form);
    const Lines b = toLines(rest.substr(split), form);

    const bool useReference = equalPairs(a, b) <= kReferencePairs;
    std::vector<Tandor::KestDiff::Difference> expected;
    if (useReference)
        expected = ReferenceDiff(a, b).Calculate();
    const int32_t longest = lcsLength(a, b);
    bool first = !useReference;
    for (const Tandor::KestDiff::MatchPath path :
         {Tandor::KestDiff::MatchPath::Automatic, Tandor::KestDiff::MatchPath::Thresholds,
          Tandor::KestDiff::MatchPath::BitRows}) {
        Tandor::KestDiff::Diff diff(a, b, true);
        diff.setMatchPath(path);
        const std::vector<Tandor::KestDiff::Difference> diffs = diff.Calculate();
        check(checkRecords(diffs, a, b) == longest, "pairs are not a longest common subsequence");
        if (first)
            expected = diffs;
        first = false;
        check(diffs == expected,
              useReference ? "result differs from the reference" : "ways of matching disagree");
        // The middle parted into blocks wherever no pair of equal lines crosses.
        Tandor::KestDiff::Diff parted(a, b, true);
        parted.setMatchPath(path);
        parted.setBlockLines(1 + form % 5);
        check(parted.Calculate() == expected, "the middle parted into blocks disagrees");
    }
    // The bit rows once more in each narrower width of the row step, rows recomputed, and
    // split between two and three threads (each row cut in parts of a word or more, cut anew
    // every few rows).
    using Tandor::KestDiff::RowWidth;
    for (const RowWidth width : {RowWidth::Words64, RowWidth::Avx2}) {
        if (!Tandor::KestDiff::setRowWidth(width))
            continue;
        Tandor::KestDiff::Diff diff(a, b, true);
        diff.setMatchPath(Tandor::KestDiff::MatchPath::BitRows);
        diff.setRowBudget(form & 2 ? 0 : 512);
        check(diff.Calculate() == expected, "a width of the row step disagrees");
    }
    Tandor::KestDiff::setRowWidth(RowWidth::Widest);
    const Tandor::KestDiff::RowThreading machine = Tandor::KestDiff::rowThreading();
    for (const int32_t threads : {2, 3}) {
        Tandor::KestDiff::setRowThreading({threads, 1, 0, 1 + form % 7});
        Tandor::KestDiff::Diff diff(a, b, true);
        diff.setMatchPath(Tandor::KestDiff::MatchPath::BitRows);
        diff.setRowBudget(form & 4 ? 0 : std::size_t{1} << 30);
        check(diff.Calculate() == expected, "the rows split between threads disagree");
    }
    Tandor::KestDiff::setRowThreading(machine);
    return 0;
}
