#include "FileComparison.h"

#include "ContextFormat.h"
#include "EngineRun.h"
#include "FileLabel.h"
#include "Hunks.h"
#include "InputFile.h"
#include "InputSource.h"
#include "LineWriter.h"
#include "MemoryBudget.h"
#include "NormalFormat.h"
#include "TextKeys.h"
#include "TextLines.h"
#include "UnifiedFormat.h"
#include "engine/LineKeys.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace Tandor::Cli {

namespace {

// The name messages give a file: its label when one was given, else its name.
std::string shownName(const Options &options, const InputFile &file, std::size_t side)
{
    return side < options.labels.size() ? options.labels[side] : file.name;
}

// The line and the records of --records: the comparison window's line model.
int printRecords(const InputFile &a, const InputFile &b, bool stats, std::ostream &out,
                 std::ostream &err)
{
    const std::vector<KestDiff::Difference> changes = runEngine(
        TextLines::splitForWindow(a.bytes()), TextLines::splitForWindow(b.bytes()), {}, stats, err);
    for (const KestDiff::Difference &d : changes) {
        out << d.DeletedStart() << ' ' << d.DeletedEnd() << ' ' << d.AddedStart() << ' '
            << d.AddedEnd() << '\n';
    }
    return changes.empty() ? kSame : kDifferent;
}

// Whether the options can make files with different bytes compare equal.
bool comparesLoosely(const Options &options)
{
    return options.lineRules.any() || options.stripTrailingCr ||
           options.lineModel == LineModel::AnyEnding;
}

int sameFiles(const Options &options, const InputFile &a, const InputFile &b, std::ostream &out)
{
    if (options.reportIdentical) {
        out << "Files " << shownName(options, a, 0) << " and " << shownName(options, b, 1)
            << " are identical\n";
    }
    return kSame;
}

int differentFiles(const Options &options, const InputFile &a, const InputFile &b,
                   std::ostream &out, const char *what)
{
    out << what << ' ' << shownName(options, a, 0) << " and " << shownName(options, b, 1)
        << " differ\n";
    return kDifferent;
}

int compareLines(const Options &options, const InputFile &a, const InputFile &b, std::ostream &out,
                 std::ostream &err)
{
    // Lines compared as their bytes need not be indexed where both texts are the same.
    const TextLines::Pair pair =
        comparesLoosely(options) ? TextLines::Pair{TextLines::split(a.bytes(), options.lineModel,
                                                                    options.stripTrailingCr),
                                                   TextLines::split(b.bytes(), options.lineModel,
                                                                    options.stripTrailingCr)}
                                 : TextLines::splitPair(a.bytes(), b.bytes());
    const TextLines &linesA = pair.a;
    const TextLines &linesB = pair.b;
    for (const auto &[text, file] : {std::pair{&linesA, &a}, std::pair{&linesB, &b}}) {
        if (text->size() > std::size_t(std::numeric_limits<int32_t>::max())) {
            err << "kestdiff: " << file->name << ": too many lines\n";
            return kTrouble;
        }
    }
    const TextKeys keysA(linesA, options.lineRules);
    const TextKeys keysB(linesB, options.lineRules);
    const std::vector<KestDiff::Difference> changes =
        runEngine(keysA.keys(), keysB.keys(), keysA.engineRules(), options.stats, err,
                  linesA.firstIndexed(), linesA.size(), linesB.size());
    const std::vector<bool> ignorable =
        options.lineRules.ignoreBlankLines
            ? KestDiff::blankChanges(
                  changes, [&](std::size_t i) { return linesA.body(i); },
                  [&](std::size_t i) { return linesB.body(i); }, KestDiff::CodeUnit::Byte,
                  options.lineRules)
            : std::vector<bool>();
    const bool withContext = !options.brief && (options.format == OutputFormat::Unified ||
                                                options.format == OutputFormat::Context);
    const int32_t context = withContext ? options.context.value_or(3) : 0;
    const std::vector<Hunk> hunks =
        groupHunks(changes, ignorable, context, int32_t(linesA.size()), int32_t(linesB.size()));
    if (hunks.empty())
        return sameFiles(options, a, b, out);
    if (options.brief)
        return differentFiles(options, a, b, out, "Files");
    const bool contextFormat = options.format == OutputFormat::Context;
    const auto label = [&](const InputFile &file, std::size_t side) {
        return side < options.labels.size() ? options.labels[side] : fileLabel(file, contextFormat);
    };
    const ComparedTexts texts{linesA, linesB, changes, hunks, label(a, 0), label(b, 1)};
    LineWriter writer(out, options.color == ColorWhen::Always);
    if (options.format == OutputFormat::Unified)
        writeUnifiedFormat(writer, texts);
    else if (options.format == OutputFormat::Context)
        writeContextFormat(writer, texts);
    else
        writeNormalFormat(writer, texts);
    return kDifferent;
}

// Compares two inputs byte for byte from what was read of each, reading a piece at a time: true
// when they are the same, false when they differ, nothing on a read error. Regular files of
// different sizes differ without a read.
std::optional<bool> sameBytes(InputSource &a, InputSource &b, std::ostream &err)
{
    const std::optional<std::uint64_t> sizeA = a.regularSize();
    const std::optional<std::uint64_t> sizeB = b.regularSize();
    if (sizeA && sizeB && *sizeA != *sizeB)
        return false;
    std::size_t atA = 0;
    std::size_t atB = 0;
    for (;;) {
        if (atA == a.file().size && !a.atEnd()) {
            if (!a.readNextPiece(err))
                return std::nullopt;
            atA = 0;
        }
        if (atB == b.file().size && !b.atEnd()) {
            if (!b.readNextPiece(err))
                return std::nullopt;
            atB = 0;
        }
        const std::string_view restA = a.file().bytes().substr(atA);
        const std::string_view restB = b.file().bytes().substr(atB);
        const std::size_t common = std::min(restA.size(), restB.size());
        // Each side has bytes left or is at its end: nothing in common means an end is reached.
        if (common == 0)
            return restA.empty() && restB.empty();
        if (restA.substr(0, common) != restB.substr(0, common))
            return false;
        atA += common;
        atB += common;
    }
}

} // namespace

int compareFiles(const Options &options, std::ostream &out, std::ostream &err)
{
    InputSource a(options.operands[0], options.newFile, err);
    InputSource b(options.operands[1], options.newFile, err);
    if (!a.isOpen() || !b.isOpen())
        return kTrouble;
    if (a.isMissing() && b.isMissing()) {
        err << "kestdiff: " << a.file().name << ": No such file or directory\n";
        err << "kestdiff: " << b.file().name << ": No such file or directory\n";
        return kTrouble;
    }
    // A file equals itself; as diff, it is not read (standard input named twice included).
    if (a.isSameFileAs(b))
        return options.format == OutputFormat::Records
                   ? kSame
                   : sameFiles(options, a.file(), b.file(), out);
    if (!a.readStart(err) || !b.readStart(err))
        return kTrouble;
    if (options.format != OutputFormat::Records) {
        // As diff, a NUL byte in the first buffer makes a file binary; binary files, and files
        // that -q compares exactly, are compared byte for byte as they are read.
        const bool binary = !options.text && (a.file().binaryStart || b.file().binaryStart);
        if (binary || (options.brief && !comparesLoosely(options))) {
            const std::optional<bool> same = sameBytes(a, b, err);
            if (!same)
                return kTrouble;
            if (*same)
                return sameFiles(options, a.file(), b.file(), out);
            return differentFiles(options, a.file(), b.file(), out,
                                  options.brief ? "Files" : "Binary files");
        }
    }
    MemoryBudget budget = MemoryBudget::forThisProcess();
    const bool countCr =
        options.format == OutputFormat::Records || options.lineModel == LineModel::AnyEnding;
    if (!a.readWhole(budget, countCr, err) || !b.readWhole(budget, countCr, err))
        return kTrouble;
    return compareInputs(options, a.file(), b.file(), out, err);
}

int compareInputs(const Options &options, const InputFile &a, const InputFile &b, std::ostream &out,
                  std::ostream &err)
{
    if (options.format == OutputFormat::Records)
        return printRecords(a, b, options.stats, out, err);
    const bool binary = !options.text && (a.binaryStart || b.binaryStart);
    if (binary || (options.brief && !comparesLoosely(options))) {
        if (a.bytes() == b.bytes())
            return sameFiles(options, a, b, out);
        return differentFiles(options, a, b, out, options.brief ? "Files" : "Binary files");
    }
    return compareLines(options, a, b, out, err);
}

} // namespace Tandor::Cli
