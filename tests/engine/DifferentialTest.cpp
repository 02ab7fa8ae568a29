// The engine against the plain reference transcription: identical matches arrays and records on
// many generated inputs and on real source files, for every matching path.

#include "DifferencePrinter.h"
#include "ReferenceDiff.h"
#include "engine/Diff.h"
#include "engine/RowThreads.h"
#include "engine/RowUpdate.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <random>
#include <sstream>
#include <string>
#include <vector>

using Tandor::KestDiff::MatchPath;

namespace {

using Lines = std::vector<std::string>;
using Rng = std::mt19937;

constexpr MatchPath kPaths[] = {MatchPath::Thresholds, MatchPath::BitRows, MatchPath::Automatic};

// Both ends are included, and low must not exceed high, so callers rule out empty ranges before
// they draw an index.
int pick(Rng &rng, int low, int high)
{
    return std::uniform_int_distribution<int>(low, high)(rng);
}

// Line texts drawn from `alphabet` texts; text 0 is the empty line.
std::string text(int letter)
{
    return letter == 0 ? std::string() : "line " + std::to_string(letter);
}

// A count of 0 gives an empty text. The alphabet must be at least 1; with exactly 1, every line is
// the empty line and matches every other.
Lines randomLines(Rng &rng, int count, int alphabet)
{
    Lines result;
    for (int i = 0; i < count; ++i)
        result.push_back(text(pick(rng, 0, alphabet - 1)));
    return result;
}

// Each run repeats one text 1 to 30 times. Neighbouring runs may draw the same text and so join
// into a longer one.
Lines runsOfOneLine(Rng &rng, int runs, int alphabet)
{
    Lines result;
    for (int r = 0; r < runs; ++r)
        result.insert(result.end(), static_cast<std::size_t>(pick(rng, 1, 30)),
                      text(pick(rng, 0, alphabet - 1)));
    return result;
}

// A copy with a few small edits: runs deleted, inserted or replaced.
Lines edited(Rng &rng, const Lines &a, int alphabet, int edits)
{
    Lines b = a;
    // Deletions can use up the whole copy; the loop then stops, because there would be no index
    // left to draw.
    for (int e = 0; e < edits && !b.empty(); ++e) {
        const int at = pick(rng, 0, static_cast<int>(b.size()) - 1);
        // Clamped so that the run stays inside the copy: at index 8 of 10 lines, a drawn length of
        // 4 becomes 2.
        const int length = std::min(pick(rng, 1, 4), static_cast<int>(b.size()) - at);
        switch (pick(rng, 0, 2)) {
        case 0: b.erase(b.begin() + at, b.begin() + at + length); break;
        case 1:
            // Texts up to alphabet + 5 are drawn, so some cannot come from randomLines with the
            // same alphabet: for 3, texts 3 to 8 are new. Each insertion goes in at the same
            // index, so the last text drawn ends up first.
            for (int k = 0; k < length; ++k)
                b.insert(b.begin() + at, text(pick(rng, 0, alphabet + 5)));
            break;
        default:
            for (int k = 0; k < length; ++k)
                b[at + k] = text(pick(rng, 0, alphabet + 5));
            break;
        }
    }
    return b;
}

// A copy with one block moved far away, so the longest chain leaves the narrow first band.
Lines blockMoved(Rng &rng, const Lines &a)
{
    Lines b = a;
    const int size = static_cast<int>(b.size());
    const int length = pick(rng, size / 8, size / 3);
    const int from = pick(rng, 0, size - length);
    // The block is copied out before the erase, which would otherwise destroy its lines.
    Lines block(b.begin() + from, b.begin() + from + length);
    b.erase(b.begin() + from, b.begin() + from + length);
    // Taken after the erase, so the size is that of the shortened copy. Of 100 lines, a block of
    // 20 from index 10 goes to index 80, the end; one from index 60 goes to the front.
    const int to = from < size / 2 ? static_cast<int>(b.size()) : 0;
    b.insert(b.begin() + to, block.begin(), block.end());
    return b;
}

// Sections of lines of their own ("3.7"), in the same order on both sides, a few of them left
// out or added on one side, and now and then a line that every section may hold: the texts
// part into blocks that share no line where no such line crosses.
std::pair<Lines, Lines> ownSections(Rng &rng)
{
    const int sections = pick(rng, 2, 8);
    const int alphabet = pick(rng, 1, 4);
    const bool sharedLines = pick(rng, 0, 1) == 1;
    auto section = [&](int s) {
        Lines lines;
        for (int i = pick(rng, 0, 25); i > 0; --i) {
            const int letter = pick(rng, 0, alphabet);
            lines.push_back(sharedLines && letter == 0
                                ? std::string("shared")
                                : std::to_string(s) + "." + std::to_string(letter));
        }
        return lines;
    };
    Lines a;
    Lines b;
    for (int s = 0; s < sections; ++s) {
        const int where = pick(rng, 0, 5);
        if (where != 1) {
            const Lines part = section(s);
            a.insert(a.end(), part.begin(), part.end());
        }
        if (where != 2) {
            const Lines part = section(s);
            b.insert(b.end(), part.begin(), part.end());
        }
    }
    return {a, b};
}

// A text of few lines written several times over, against an edited copy written as often, an
// edit now and then in one of the copies: every line occurs in every copy, so the middle does not
// part into blocks.
std::pair<Lines, Lines> repeatedCopies(Rng &rng)
{
    const int alphabet = pick(rng, 2, 30);
    const Lines x = randomLines(rng, pick(rng, 5, 60), alphabet);
    const Lines y = edited(rng, x, alphabet, pick(rng, 1, 6));
    Lines a;
    Lines b;
    for (int copies = pick(rng, 2, 5); copies > 0; --copies) {
        const Lines oneA = pick(rng, 0, 3) == 0 ? edited(rng, x, alphabet, 1) : x;
        a.insert(a.end(), oneA.begin(), oneA.end());
        b.insert(b.end(), y.begin(), y.end());
    }
    return {a, b};
}

// One line many times over against the same with every k-th line another one that only that
// side has, and now and then a line of either kind beside: once the lines that cannot pair are
// left out, the sides start alike for long.
std::pair<Lines, Lines> oneLineWithOthersBetween(Rng &rng)
{
    const int count = pick(rng, 20, 300);
    const int every = pick(rng, 2, 40);
    Lines a(static_cast<std::size_t>(count), "y");
    Lines b = a;
    for (int i = every - 1; i < count; i += every)
        b[i] = pick(rng, 0, 3) == 0 ? "other " + std::to_string(i) : "other";
    for (int k = pick(rng, 0, 3); k > 0; --k) {
        Lines &side = pick(rng, 0, 1) ? a : b;
        const int at = pick(rng, 0, static_cast<int>(side.size()));
        side.insert(side.begin() + at, pick(rng, 0, 1) ? "y" : "z");
    }
    return pick(rng, 0, 1) ? std::pair{a, b} : std::pair{b, a};
}

// One family of generated inputs. make draws from the generator it is handed, so the pair it
// returns depends on all draws before it; changing the order of shapes or their rounds changes the
// later inputs.
struct Shape
{
    const char *name;
    int rounds;
    std::function<std::pair<Lines, Lines>(Rng &)> make;
};

const Shape kShapes[] = {
    {"small alphabets", 1500,
     [](Rng &rng) {
         const int alphabet = pick(rng, 1, 5);
         return std::pair{randomLines(rng, pick(rng, 0, 60), alphabet),
                          randomLines(rng, pick(rng, 0, 60), alphabet)};
     }},
    {"long runs of one line", 300,
     [](Rng &rng) {
         const int alphabet = pick(rng, 1, 4);
         return std::pair{runsOfOneLine(rng, pick(rng, 0, 8), alphabet),
                          runsOfOneLine(rng, pick(rng, 0, 8), alphabet)};
     }},
    {"one side empty", 100,
     [](Rng &rng) {
         // The full side has at least one line, so exactly one side is empty, and the draw below
         // picks which.
         Lines full = randomLines(rng, pick(rng, 1, 40), 3);
         return pick(rng, 0, 1) ? std::pair{full, Lines{}} : std::pair{Lines{}, full};
     }},
    {"long prefix and suffix", 400,
     [](Rng &rng) {
         const int alphabet = pick(rng, 1, 4);
         const Lines prefix = randomLines(rng, pick(rng, 0, 20), alphabet);
         const Lines suffix = randomLines(rng, pick(rng, 0, 20), alphabet);
         Lines a = prefix;
         Lines b = prefix;
         // The middles are drawn separately for each side and may be empty. With few texts they
         // often begin or end alike, so the real common prefix or suffix can reach beyond the
         // shared one.
         for (const std::string &line : randomLines(rng, pick(rng, 0, 12), alphabet))
             a.push_back(line);
         for (const std::string &line : randomLines(rng, pick(rng, 0, 12), alphabet))
             b.push_back(line);
         a.insert(a.end(), suffix.begin(), suffix.end());
         b.insert(b.end(), suffix.begin(), suffix.end());
         return std::pair{a, b};
     }},
    {"edited copies with many repeated lines", 150,
     [](Rng &rng) {
         const int alphabet = pick(rng, 2, 40);
         const Lines a = randomLines(rng, pick(rng, 50, 400), alphabet);
         return std::pair{a, edited(rng, a, alphabet, pick(rng, 1, 30))};
     }},
    {"moved blocks", 100,
     [](Rng &rng) {
         const int alphabet = pick(rng, 2, 60);
         const Lines a = randomLines(rng, pick(rng, 100, 400), alphabet);
         return std::pair{a, edited(rng, blockMoved(rng, a), alphabet, pick(rng, 0, 5))};
     }},
    {"sections of their own lines", 600, ownSections},
    {"repeated copies of an edited text", 120, repeatedCopies},
    {"one line with others between", 200, oneLineWithOthersBetween},
    {"texts of two lines", 80,
     [](Rng &rng) {
         const Lines a = randomLines(rng, pick(rng, 100, 400), 2);
         return std::pair{a, edited(rng, a, 0, pick(rng, 1, 20))};
     }},
    {"a log of few distinct lines, edited here and there", 100,
     [](Rng &rng) {
         const int alphabet = pick(rng, 3, 40);
         const Lines a = randomLines(rng, pick(rng, 200, 600), alphabet);
         Lines b;
         for (std::size_t i = 0; i < a.size(); ++i) {
             // Now and then the line is deleted (0), replaced (1) or followed by another (2).
             const int edit = i % 25 == 12 ? pick(rng, 0, 2) : 3;
             if (edit != 0 && edit != 1)
                 b.push_back(a[i]);
             if (edit == 1 || edit == 2)
                 b.push_back(text(pick(rng, 0, alphabet - 1)));
         }
         return std::pair{a, b};
     }},
    {"unrelated texts of few lines", 60,
     [](Rng &rng) {
         const int alphabet = pick(rng, 2, 6);
         return std::pair{randomLines(rng, pick(rng, 100, 300), alphabet),
                          randomLines(rng, pick(rng, 100, 300), alphabet)};
     }},
};

// Puts the reference's optional values in the engine's form, where a line without a partner holds
// kNone, so that the two arrays compare directly.
std::vector<int32_t> flatten(const std::vector<ReferenceDiff::Value> &values)
{
    std::vector<int32_t> result;
    for (const auto &v : values)
        result.push_back(v.value_or(Tandor::KestDiff::Diff::kNone));
    return result;
}

// Checks every path against the reference; the bit rows also on each of the given numbers of
// threads.
void expectSameAsReference(const Lines &a, const Lines &b,
                           std::initializer_list<int32_t> threadCounts = {1, 2})
{
    const std::vector<int32_t> matches =
        flatten(ReferenceDiff(a, b).getLongestCommonSubsequences());
    const auto records = ReferenceDiff(a, b).Calculate();
    for (const MatchPath path : kPaths) {
        SCOPED_TRACE(testing::Message() << "path " << static_cast<int>(path));
        Tandor::KestDiff::Diff matcher(a, b, true);
        matcher.setMatchPath(path);
        EXPECT_EQ(matcher.getLongestCommonSubsequences(), matches);
        Tandor::KestDiff::Diff diff(a, b, true);
        diff.setMatchPath(path);
        EXPECT_EQ(diff.Calculate(), records);
        // The middle parted into blocks wherever it can be, each matched on its own.
        Tandor::KestDiff::Diff parted(a, b, true);
        parted.setMatchPath(path);
        parted.setBlockLines(1);
        EXPECT_EQ(parted.getLongestCommonSubsequences(), matches);
    }
    // Bit rows with tiny row budgets (few kept rows, recomputed over two or more levels), in
    // every width of the row step the processor runs, on one thread and with each row cut
    // between several (cut anew every few rows, so words change hands often). Rows in flight
    // need runs of rows with no cut among them, so they also run with cuts further apart.
    using Tandor::KestDiff::RowThreading;
    using Tandor::KestDiff::RowWidth;
    const RowThreading machine = Tandor::KestDiff::rowThreading();
    const std::pair<RowWidth, int32_t> steps[] = {{RowWidth::Words64, 5},
                                                  {RowWidth::Avx2, 5},
                                                  {RowWidth::Avx512, 5},
                                                  {RowWidth::Avx2Rows, 5},
                                                  {RowWidth::Avx2Rows, 37}};
    for (const int32_t threads : threadCounts) {
        for (const auto &[width, segmentRows] : steps) {
            if (!Tandor::KestDiff::setRowWidth(width))
                continue;
            Tandor::KestDiff::setRowThreading({threads, 1, 0, segmentRows});
            for (const std::size_t budget :
                 {std::size_t{0}, std::size_t{512}, std::size_t{1} << 30}) {
                SCOPED_TRACE(testing::Message()
                             << "bit rows, " << threads << " threads, width " << int(width)
                             << ", cut every " << segmentRows << " rows, row budget " << budget);
                Tandor::KestDiff::Diff diff(a, b, true);
                diff.setMatchPath(MatchPath::BitRows);
                diff.setRowBudget(budget);
                EXPECT_EQ(diff.Calculate(), records);
            }
        }
    }
    Tandor::KestDiff::setRowWidth(RowWidth::Widest);
    Tandor::KestDiff::setRowThreading(machine);
}

// Line ends are dropped, and a final newline adds no extra line: "a\n\nb\n" gives "a", "" and "b".
Lines readLines(const std::filesystem::path &file)
{
    std::ifstream in(file);
    Lines result;
    for (std::string line; std::getline(in, line);)
        result.push_back(line);
    return result;
}

} // namespace

TEST(Differential, GeneratedInputs)
{
    // The fixed seed and the single generator shared by all shapes make a failing shape and round
    // come up again on the next run.
    Rng rng(20250711);
    for (const Shape &shape : kShapes) {
        for (int round = 0; round < shape.rounds; ++round) {
            const auto [a, b] = shape.make(rng);
            SCOPED_TRACE(testing::Message() << shape.name << ", round " << round);
            expectSameAsReference(a, b);
            // The helper's checks are not fatal, so the test itself stops at the first input that
            // fails.
            if (testing::Test::HasFailure())
                return;
        }
    }
}

TEST(Differential, SourceFiles)
{
    // The project's own sources: each file against the next, and against an edited copy.
    std::vector<std::filesystem::path> files;
    for (const char *folder : {"src/engine", "src/cli", "tests/engine"}) {
        for (const auto &entry :
             std::filesystem::directory_iterator(std::filesystem::path(TANDOR_SOURCE_DIR) / folder))
            files.push_back(entry.path());
    }
    // Directory order is unspecified; sorting fixes which files are neighbours and which random
    // edits each one gets.
    std::sort(files.begin(), files.end());
    // With no files the loop below would pass without comparing anything.
    ASSERT_GT(files.size(), 10u);
    Rng rng(99);
    for (std::size_t f = 0; f < files.size(); ++f) {
        SCOPED_TRACE(files[f].filename().string());
        const Lines a = readLines(files[f]);
        // The index wraps, so the last file is compared with the first.
        expectSameAsReference(a, readLines(files[(f + 1) % files.size()]), {1, 2, 3});
        expectSameAsReference(a, edited(rng, a, 3, 12), {1, 2, 3});
        if (testing::Test::HasFailure())
            return;
    }
}
