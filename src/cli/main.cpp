// kestdiff: compares two files line by line with the KestDiff engine.

#include "NormalFormat.h"
#include "TextLines.h"
#include "engine/Diff.h"
#include "engine/KestDiff.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

constexpr int kSame = 0;
constexpr int kDifferent = 1;
constexpr int kTrouble = 2;

const char kUsage[] =
    "Usage: kestdiff [--records] [--stats] FILE_A FILE_B\n"
    "Compare two files line by line.\n"
    "\n"
    "CR, LF and CR LF each end a line; lines match only when their bytes are identical.\n"
    "\n"
    "Without options the differences are printed in the normal format of diff, which\n"
    "patch applies to FILE_A to give FILE_B.\n"
    "\n"
    "  --records  print the engine's records instead, one per line:\n"
    "             delStart delEnd addStart addEnd (0-based, inclusive, -1 for an empty\n"
    "             side), with every line ending starting a new line, as the comparison\n"
    "             window splits its texts\n"
    "  --stats    also print one line to standard error about the comparison:\n"
    "             lines=A/B, middle=A/B (lines between the common prefix and\n"
    "             suffix), shared=A/B (middle lines whose text the other middle\n"
    "             has), pairs=number of pairs of equal lines in the middle,\n"
    "             path=thresholds, bitrows or none (nothing to pair), passes,\n"
    "             band and levels of kept rows (bit rows only)\n"
    "  --help     print this help and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Exit status: 0 when the files are the same, 1 when they differ, 2 on trouble.\n";

// A file's bytes, in a buffer that is not zeroed before the file is read into it.
struct FileBytes
{
    std::unique_ptr<char[]> data;
    std::size_t size = 0;

    std::string_view view() const { return {data.get(), size}; }
};

// Reads the whole file; on failure prints a one-line message naming it and returns nothing.
std::optional<FileBytes> readFile(const std::string &path)
{
    std::error_code ec;
    if (std::filesystem::is_directory(path, ec)) {
        std::cerr << "kestdiff: " << path << ": Is a directory\n";
        return std::nullopt;
    }
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::cerr << "kestdiff: " << path << ": " << std::strerror(errno) << '\n';
        return std::nullopt;
    }
    // Room for the size the file has now and one byte more, so one read finds its end; the
    // buffer grows if the file does (or is not a regular file).
    const auto size = std::filesystem::file_size(path, ec);
    std::size_t capacity = (ec ? 0 : static_cast<std::size_t>(size)) + 1;
    FileBytes bytes{std::make_unique_for_overwrite<char[]>(capacity), 0};
    for (;;) {
        if (bytes.size == capacity) {
            capacity = capacity * 2 + 65536;
            auto larger = std::make_unique_for_overwrite<char[]>(capacity);
            std::memcpy(larger.get(), bytes.data.get(), bytes.size);
            bytes.data = std::move(larger);
        }
        const std::size_t got =
            std::fread(bytes.data.get() + bytes.size, 1, capacity - bytes.size, file);
        bytes.size += got;
        if (got == 0)
            break;
    }
    const bool failed = std::ferror(file) != 0;
    const int error = errno;
    std::fclose(file);
    if (failed) {
        std::cerr << "kestdiff: " << path << ": " << std::strerror(error) << '\n';
        return std::nullopt;
    }
    return bytes;
}

const char *pathName(Tandor::KestDiff::MatchPath path)
{
    switch (path) {
    case Tandor::KestDiff::MatchPath::Thresholds:
        return "thresholds";
    case Tandor::KestDiff::MatchPath::BitRows:
        return "bitrows";
    case Tandor::KestDiff::MatchPath::Automatic:
        break;
    }
    return "none";
}

// Runs the engine; with stats set, describes the run on standard error.
std::vector<Tandor::KestDiff::Difference> compare(const std::vector<std::string_view> &a,
                                          const std::vector<std::string_view> &b, bool stats)
{
    Tandor::KestDiff::Diff diff(a, b, true);
    std::vector<Tandor::KestDiff::Difference> diffs = diff.Calculate();
    if (stats) {
        const Tandor::KestDiff::MatchStats &s = diff.matchStats();
        std::cerr << "kestdiff: lines=" << a.size() << '/' << b.size() << " middle=" << s.middleA
                  << '/' << s.middleB << " shared=" << s.sharedA << '/' << s.sharedB
                  << " pairs=" << s.pairs << " path=" << pathName(s.path) << " passes=" << s.passes
                  << " band=" << s.band << " levels=" << s.levels << '\n';
    }
    return diffs;
}

int printRecords(std::string_view a, std::string_view b, bool stats)
{
    const std::vector<Tandor::KestDiff::Difference> diffs =
        compare(TextLines::forWindow(a).lines, TextLines::forWindow(b).lines, stats);
    for (const Tandor::KestDiff::Difference &d : diffs) {
        std::cout << d.DeletedStart() << ' ' << d.DeletedEnd() << ' ' << d.AddedStart() << ' '
                  << d.AddedEnd() << '\n';
    }
    return diffs.empty() ? kSame : kDifferent;
}

int printNormalDiff(std::string_view a, std::string_view b, bool stats)
{
    TextLines linesA = TextLines::forDiff(a);
    TextLines linesB = TextLines::forDiff(b);
    // A last line without a line ending differs from the same text with one, as it does for
    // diff and patch. A line ending can never be part of a line, so appending one makes the
    // key unique. The key stands in for the line during the comparison only.
    std::string lastA;
    std::string lastB;
    const std::string_view plainA = linesA.lines.empty() ? std::string_view() : linesA.lines.back();
    const std::string_view plainB = linesB.lines.empty() ? std::string_view() : linesB.lines.back();
    if (linesA.lastLineUnterminated) {
        lastA = std::string(plainA) + '\n';
        linesA.lines.back() = lastA;
    }
    if (linesB.lastLineUnterminated) {
        lastB = std::string(plainB) + '\n';
        linesB.lines.back() = lastB;
    }
    const std::vector<Tandor::KestDiff::Difference> diffs = compare(linesA.lines, linesB.lines, stats);
    if (linesA.lastLineUnterminated)
        linesA.lines.back() = plainA;
    if (linesB.lastLineUnterminated)
        linesB.lines.back() = plainB;
    writeNormalFormat(std::cout, linesA, linesB, diffs);
    return diffs.empty() ? kSame : kDifferent;
}

} // namespace

int main(int argc, char **argv)
{
    std::ios::sync_with_stdio(false);
    bool records = false;
    bool stats = false;
    std::vector<std::string> files;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view arg = argv[i];
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg == "--help") {
            std::cout << kUsage;
            return kSame;
        } else if (!optionsEnded && arg == "--version") {
            std::cout << "kestdiff " << KESTDIFF_VERSION << '\n';
            return kSame;
        } else if (!optionsEnded && arg == "--records") {
            records = true;
        } else if (!optionsEnded && arg == "--stats") {
            stats = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            std::cerr << "kestdiff: unknown option " << arg << "\n" << kUsage;
            return kTrouble;
        } else {
            files.emplace_back(arg);
        }
    }
    if (files.size() != 2) {
        std::cerr << "kestdiff: expected two files\n" << kUsage;
        return kTrouble;
    }

    const std::optional<FileBytes> a = readFile(files[0]);
    const std::optional<FileBytes> b = readFile(files[1]);
    if (!a || !b)
        return kTrouble;
    const int status = records ? printRecords(a->view(), b->view(), stats)
                               : printNormalDiff(a->view(), b->view(), stats);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "kestdiff: write error\n";
        return kTrouble;
    }
    return status;
}
