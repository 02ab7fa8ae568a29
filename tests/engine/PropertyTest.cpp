/*
 * Compares the engine with independent checks and with ReferenceDiff on random texts of few
 * distinct lines, where many longest chains compete. The first test takes short texts and checks
 * the match array against a full length table, then checks that the records fit the matches, leave
 * a gap between them and rebuild B from A. The second takes longer texts and only asks for the
 * reference's exact results. Both draw from fixed seeds, so a failure comes back with the same
 * standard library.
 */
#include "DifferencePrinter.h"
#include "ReferenceDiff.h"
#include "engine/Diff.h"
#include "engine/KestDiff.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

using Tandor::KestDiff::Difference;

namespace {

using Lines = std::vector<std::string>;

Lines randomLines(std::mt19937 &rng, int maxLength, int alphabet)
{
    std::uniform_int_distribution<int> length(0, maxLength);
    std::uniform_int_distribution<int> letter(0, alphabet - 1);
    Lines result(static_cast<std::size_t>(length(rng)));
    for (std::string &line : result) {
        const int l = letter(rng);
        // Letter 0 is the empty line, so blank lines take part like any text.
        line = l == 0 ? std::string() : std::string(1, static_cast<char>('a' + l));
    }
    return result;
}

// t[i][j] is the longest common chain of the first i lines of A and the first j of B. Row 0 and
// column 0 stay 0 for an empty side, which is why line indexes are one below table indexes.
int lcsLength(const Lines &a, const Lines &b)
{
    std::vector<std::vector<int>> t(a.size() + 1, std::vector<int>(b.size() + 1, 0));
    for (std::size_t i = 1; i <= a.size(); ++i) {
        for (std::size_t j = 1; j <= b.size(); ++j) {
            t[i][j] =
                a[i - 1] == b[j - 1] ? t[i - 1][j - 1] + 1 : std::max(t[i - 1][j], t[i][j - 1]);
        }
    }
    return t[a.size()][b.size()];
}

// Rebuilds B from A and the records: the records name every line of B that A lacks.
Lines apply(const Lines &a, const Lines &b, const std::vector<Difference> &diffs)
{
    Lines result;
    int32_t next = 0;
    for (const Difference &d : diffs) {
        while (next < d.DeletedStart())
            result.push_back(a[next++]);
        for (int32_t j = d.AddedStart(); j <= d.AddedEnd(); ++j)
            result.push_back(b[j]);
        // A record that only adds lines deletes none, so next stays at its start and that A line
        // is copied later as a kept one.
        next = d.DeletedStart() + d.DeletedCount();
    }
    while (next < static_cast<int32_t>(a.size()))
        result.push_back(a[next++]);
    return result;
}

std::string describe(const Lines &a, const Lines &b)
{
    std::string s = "A:";
    for (const auto &l : a)
        s += " " + (l.empty() ? std::string("_") : l);
    s += "  B:";
    for (const auto &l : b)
        s += " " + (l.empty() ? std::string("_") : l);
    return s;
}

} // namespace

TEST(EngineProperties, RandomSmallAlphabets)
{
    std::mt19937 rng(20240611);
    for (int round = 0; round < 4000; ++round) {
        // Alphabets run from 1 to 4. With 1 every line is empty, so the texts differ in length
        // alone.
        const int alphabet = 1 + round % 4;
        const Lines a = randomLines(rng, 40, alphabet);
        const Lines b = randomLines(rng, 40, alphabet);
        SCOPED_TRACE(describe(a, b));

        Tandor::KestDiff::Diff matcher(a, b, true);
        const std::vector<int32_t> matches = matcher.getLongestCommonSubsequences();
        int pairs = 0;
        int32_t lastB = -1;
        for (std::size_t i = 0; i < matches.size(); ++i) {
            if (matches[i] == Tandor::KestDiff::Diff::kNone)
                continue;
            ++pairs;
            // Strictly rising B lines mean that no B line is used twice and no two pairs cross.
            ASSERT_GT(matches[i], lastB);
            ASSERT_EQ(a[i], b[matches[i]]);
            lastB = matches[i];
        }
        // The checks in the loop prove a valid chain; its length proves that none is longer.
        ASSERT_EQ(pairs, lcsLength(a, b));

        const std::vector<Difference> diffs = Tandor::KestDiff::FindDifferences(a, b);
        bool first = true;
        int32_t prevAEnd = -1; // last A line of the previous record, as a position
        int32_t prevBEnd = -1;
        int unmatched = 0;
        for (const Difference &d : diffs) {
            // An End of -1 marks a side without lines; a record needs lines on at least one side.
            ASSERT_TRUE(d.DeletedEnd() >= 0 || d.AddedEnd() >= 0);
            if (d.DeletedEnd() >= 0) {
                ASSERT_LE(d.DeletedStart(), d.DeletedEnd());
            }
            if (d.AddedEnd() >= 0) {
                ASSERT_LE(d.AddedStart(), d.AddedEnd());
            }
            ASSERT_GE(d.DeletedStart(), 0);
            ASSERT_GE(d.AddedStart(), 0);
            // Records never touch: a matched pair lies between them, and the Start of each side
            // is one past the last matched line before the record.
            ASSERT_TRUE(first || d.DeletedStart() > prevAEnd + 1);
            ASSERT_TRUE(first || d.AddedStart() > prevBEnd + 1);
            first = false;
            const int32_t before = d.DeletedStart() - 1;
            if (before >= 0) {
                // The match array ends at the last matched A line, so this bound must hold before
                // matches[before] is read.
                ASSERT_LT(before, static_cast<int32_t>(matches.size()));
                ASSERT_EQ(matches[before], d.AddedStart() - 1);
            } else {
                ASSERT_EQ(d.AddedStart(), 0);
            }
            prevAEnd = d.DeletedStart() + d.DeletedCount() - 1;
            prevBEnd = d.AddedStart() + d.AddedCount() - 1;
            unmatched += d.DeletedCount() + d.AddedCount();
        }
        // Each pair uses up one line on both sides. For A = a b c and B = a c d there are 2 pairs,
        // which leaves 3 + 3 - 4 = 2 lines for the records: b and d.
        ASSERT_EQ(unmatched, static_cast<int>(a.size() + b.size()) - 2 * pairs);
        ASSERT_EQ(apply(a, b, diffs), b);

        // Where several longest chains exist, the checks above accept any of them; this one
        // demands the reference's choice.
        ReferenceDiff reference(a, b);
        ASSERT_EQ(diffs, reference.Calculate());
    }
}

TEST(EngineProperties, SameAsReferenceOnLargerRepetitiveInputs)
{
    // Longer inputs with heavy repetition exercise deep threshold tables and long chains.
    std::mt19937 rng(7);
    for (int round = 0; round < 60; ++round) {
        const int alphabet = 2 + round % 6;
        const Lines a = randomLines(rng, 400, alphabet);
        const Lines b = randomLines(rng, 400, alphabet);
        Tandor::KestDiff::Diff matcher(a, b, true);
        ReferenceDiff reference(a, b);
        const auto expected = reference.getLongestCommonSubsequences();
        const auto actual = matcher.getLongestCommonSubsequences();
        // The loop indexes both arrays by the same i, so unequal sizes must end the test first.
        ASSERT_EQ(actual.size(), expected.size());
        for (std::size_t i = 0; i < actual.size(); ++i)
            ASSERT_EQ(actual[i], expected[i].value_or(Tandor::KestDiff::Diff::kNone))
                << "A line " << i;
        ASSERT_EQ(Tandor::KestDiff::FindDifferences(a, b), ReferenceDiff(a, b).Calculate());
    }
}
