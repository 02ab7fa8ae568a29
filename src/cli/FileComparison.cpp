#include "FileComparison.h"

#include "ColorPalette.h"
#include "ContextFormat.h"
#include "EdFormat.h"
#include "EngineRun.h"
#include "FileLabel.h"
#include "FunctionLines.h"
#include "Hunks.h"
#include "IfdefFormat.h"
#include "IgnoredChanges.h"
#include "InputFile.h"
#include "InputSource.h"
#include "LinePattern.h"
#include "LineWriter.h"
#include "MemoryBudget.h"
#include "NormalFormat.h"
#include "PrintedChanges.h"
#include "SideBySideFormat.h"
#include "TextKeys.h"
#include "TextLines.h"
#include "UnifiedFormat.h"
#include "engine/LineKeys.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>

namespace Tandor::Cli {

namespace {

// The name messages give a file: its label when one was given, else its name.
std::string shownName(const Options &options, const InputFile &file, std::size_t side)
{
    // Labels are matched by position: with a single label, side 0 shows the label and side 1 still
    // shows its file name.
    return side < options.labels.size() ? options.labels[side] : file.name;
}

// The patterns of -I and of -p and -F, compiled.
struct Patterns
{
    LinePattern ignore;
    LinePattern function;
};

bool compilePatterns(const Options &options, Patterns &patterns, std::ostream &err)
{
    std::string error;
    if (!patterns.ignore.compile(options.ignorePatterns, error) ||
        !patterns.function.compile(options.functionPatterns, error)) {
        err << "kestdiff: " << error << '\n';
        return false;
    }
    return true;
}

// The records of --records: the comparison window's line model, under the rules, the changes
// that -B and -I leave out left out.
int printRecords(const Options &options, const Patterns &patterns, const InputFile &a,
                 const InputFile &b, std::ostream &out, std::ostream &err)
{
    const std::vector<std::string_view> linesA = TextLines::splitForWindow(a.bytes());
    const std::vector<std::string_view> linesB = TextLines::splitForWindow(b.bytes());
    const KestDiff::LineRules &rules = options.lineRules;
    std::vector<KestDiff::Difference> changes;
    if (rules.needsMadeKeys()) {
        const auto keys = [&rules](const std::vector<std::string_view> &lines) {
            return std::make_unique<KestDiff::LineKeys>(
                lines.size(), [&lines](std::size_t i) { return lines[i]; },
                KestDiff::CodeUnit::Byte, rules);
        };
        const auto keysA = keys(linesA);
        const auto keysB = keys(linesB);
        changes = runEngine(keysA->keys(), keysB->keys(), {}, options.stats, err);
    } else {
        changes = runEngine(linesA, linesB, rules, options.stats, err);
    }
    changes =
        keptChanges(changes, ignorableChanges(
                                 changes, [&](std::size_t i) { return linesA[i]; },
                                 [&](std::size_t i) { return linesB[i]; }, rules, patterns.ignore));
    for (const KestDiff::Difference &d : changes) {
        out << d.DeletedStart() << ' ' << d.DeletedEnd() << ' ' << d.AddedStart() << ' '
            << d.AddedEnd() << '\n';
    }
    return changes.empty() ? kSame : kDifferent;
}

// Whether the options can make files with different bytes compare equal.
bool comparesLoosely(const Options &options)
{
    return options.lineRules.any() || !options.ignorePatterns.empty() || options.stripTrailingCr ||
           options.lineModel == LineModel::AnyEnding;
}

int sameFiles(const Options &options, const InputFile &a, const InputFile &b, std::ostream &out)
{
    // Identical inputs produce no output unless a report was asked for; the result value alone
    // tells the caller.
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

// Whether the format shows the texts even when they do not differ: side by side (unless common
// lines are left out) and the if-then-else output (unless its unchanged lines print nothing).
bool showsSameTexts(const Options &options)
{
    if (options.format == OutputFormat::SideBySide)
        return !options.suppressCommonLines;
    if (options.format == OutputFormat::Ifdef)
        return !options.ifdefFormats.settled().silentWhenSame();
    return false;
}

// The palette --color writes with: --palette's, or diff's own when none is given or it cannot
// be read (colour is then off, with diff's messages).
std::optional<ColorPalette> colorPalette(const Options &options, std::ostream &err)
{
    if (options.palette.empty())
        return ColorPalette();
    std::vector<std::string> messages;
    std::optional<ColorPalette> palette = ColorPalette::parse(options.palette, messages);
    for (const std::string &message : messages)
        err << "kestdiff: " << message << '\n';
    return palette;
}

// Writes the formats after diff's first four: side by side, the edit scripts and the
// if-then-else output.
void writeScriptOrMerge(const Options &options, LineWriter &writer, const ComparedTexts &texts)
{
    switch (options.format) {
    case OutputFormat::SideBySide: {
        SideBySideLayout layout;
        layout.width = options.width;
        layout.leftColumn = options.leftColumn;
        layout.suppressCommonLines = options.suppressCommonLines;
        layout.tabSize = options.tabSize;
        layout.expandTabs = options.expandTabs;
        writeSideBySideFormat(writer, texts, layout);
        break;
    }
    case OutputFormat::Ed: writeEdScript(writer, texts); break;
    case OutputFormat::ForwardEd: writeForwardEdScript(writer, texts); break;
    case OutputFormat::Rcs: writeRcsScript(writer, texts); break;
    case OutputFormat::Ifdef:
        writeIfdefFormat(writer, texts, options.ifdefFormats.settled());
        break;
    default: break;
    }
}

int compareLines(const Options &options, const Patterns &patterns, const InputFile &a,
                 const InputFile &b, std::ostream &out, std::ostream &err)
{
    const LineModel model = options.lineModel;
    // Ed scripts cannot show a last line without a line end: as in diff, such a line is read
    // with an LF after it, and the file is reported.
    const bool edScript =
        options.format == OutputFormat::Ed || options.format == OutputFormat::ForwardEd;
    std::string terminated[2];
    bool unterminated = false;
    const auto split = [&](const InputFile &file, std::size_t side) {
        TextLines text = TextLines::split(file.bytes(), model, options.stripTrailingCr);
        if (!edScript || !text.lastLineUnterminated())
            return text;
        err << "kestdiff: " << shownName(options, file, side) << ": No newline at end of file\n\n";
        unterminated = true;
        terminated[side] = std::string(file.bytes()) + '\n';
        return TextLines::split(terminated[side], model, options.stripTrailingCr);
    };
    // Lines compared as their bytes need not be indexed where both texts are the same; an ed
    // script's last line without a line end is read with one added, from a text of its own.
    const auto endsUnterminated = [](const InputFile &file) {
        return !file.bytes().empty() && file.bytes().back() != '\n';
    };
    const bool asPair =
        !comparesLoosely(options) && !(edScript && (endsUnterminated(a) || endsUnterminated(b)));
    const TextLines::Pair pair = asPair ? TextLines::splitPair(a.bytes(), b.bytes())
                                        : TextLines::Pair{split(a, 0), split(b, 1)};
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
    const bool withContext = !options.brief && (options.format == OutputFormat::Unified ||
                                                options.format == OutputFormat::Context);
    const int32_t context = withContext ? options.context.value_or(3) : 0;
    const std::vector<KestDiff::Difference> changes =
        printedChanges(runEngine(keysA.keys(), keysB.keys(), keysA.engineRules(), options.stats,
                                 err, linesA.firstIndexed(), linesA.size(), linesB.size()),
                       linesA, linesB, keysA, keysB, std::max(context, options.horizonLines));
    const std::vector<bool> ignorable = ignorableChanges(
        changes, [&](std::size_t i) { return linesA.body(i); },
        [&](std::size_t i) { return linesB.body(i); }, options.lineRules, patterns.ignore);
    const std::vector<Hunk> hunks =
        groupHunks(changes, ignorable, context, int32_t(linesA.size()), int32_t(linesB.size()));
    if (hunks.empty() && (options.brief || !showsSameTexts(options))) {
        const int status = sameFiles(options, a, b, out);
        return unterminated ? kTrouble : status;
    }
    if (options.brief)
        return differentFiles(options, a, b, out, "Files");
    const bool contextFormat = options.format == OutputFormat::Context;
    const auto label = [&](const InputFile &file, std::size_t side) {
        return side < options.labels.size() ? options.labels[side] : fileLabel(file, contextFormat);
    };
    out << options.pairHeader;
    const ComparedTexts texts{linesA,
                              linesB,
                              changes,
                              hunks,
                              label(a, 0),
                              label(b, 1),
                              options.format == OutputFormat::Unified ||
                                      options.format == OutputFormat::Context
                                  ? functionLines(hunks, linesA, patterns.function)
                                  : std::vector<std::string>()};
    std::optional<ColorPalette> palette;
    if (options.color == ColorWhen::Always)
        palette = colorPalette(options, err);
    LineWriter writer(out, palette.has_value(), palette.value_or(ColorPalette()));
    writer.setLayout(
        {options.expandTabs, options.initialTab, options.suppressBlankEmpty, options.tabSize});
    if (options.format == OutputFormat::SideBySide || options.format == OutputFormat::Ed ||
        options.format == OutputFormat::ForwardEd || options.format == OutputFormat::Rcs ||
        options.format == OutputFormat::Ifdef) {
        writeScriptOrMerge(options, writer, texts);
        const int status = hunks.empty() ? sameFiles(options, a, b, out) : kDifferent;
        return unterminated ? kTrouble : status;
    }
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
    // The offsets start at 0 so that the piece already read by readStart() is compared too.
    std::size_t atA = 0;
    std::size_t atB = 0;
    for (;;) {
        // A new piece is fetched only once the current one is used up, because reading replaces it
        // and the offset starts over.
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
        // The two sides may hold pieces of different lengths. With 5 bytes left in a and 3 in b, 3
        // are compared and both offsets advance by 3; b then fetches its next piece while a goes
        // on with its remaining 2.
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

int compareRead(const Options &options, const Patterns &patterns, const InputFile &a,
                const InputFile &b, std::ostream &out, std::ostream &err)
{
    if (options.format == OutputFormat::Records)
        return printRecords(options, patterns, a, b, out, err);
    const bool binary = !options.text && (a.binaryStart || b.binaryStart);
    if (binary || (options.brief && !comparesLoosely(options))) {
        if (a.bytes() == b.bytes())
            return sameFiles(options, a, b, out);
        return differentFiles(options, a, b, out, options.brief ? "Files" : "Binary files");
    }
    return compareLines(options, patterns, a, b, out, err);
}

} // namespace

int compareFiles(const Options &options, std::ostream &out, std::ostream &err)
{
    // A bad pattern is trouble before any file is opened, as in diff.
    Patterns patterns;
    if (!compilePatterns(options, patterns, err))
        return kTrouble;
    // Standard input is looked at first: were it closed, a file opened before it would take its
    // descriptor and be read in its place.
    std::optional<InputSource> sourceA;
    std::optional<InputSource> sourceB;
    if (options.operands[1] == "-") {
        sourceB.emplace(options.operands[1], options.newFile, err);
        sourceA.emplace(options.operands[0], options.newFile, err);
    } else {
        sourceA.emplace(options.operands[0], options.newFile, err);
        sourceB.emplace(options.operands[1], options.newFile, err);
    }
    InputSource &a = *sourceA;
    InputSource &b = *sourceB;
    if (!a.isOpen() || !b.isOpen())
        return kTrouble;
    if (a.isMissing() && b.isMissing()) {
        err << "kestdiff: " << a.file().name << ": No such file or directory\n";
        err << "kestdiff: " << b.file().name << ": No such file or directory\n";
        return kTrouble;
    }
    // A file equals itself; as diff, it is not read (standard input named twice included),
    // unless the format shows its lines.
    if (a.isSameFileAs(b) && !(showsSameTexts(options) && !options.brief))
        return options.format == OutputFormat::Records
                   ? kSame
                   : sameFiles(options, a.file(), b.file(), out);
    if (a.isSameFileAs(b)) {
        MemoryBudget budget = MemoryBudget::forThisProcess();
        if (!a.readStart(err) ||
            !a.readWhole(budget, options.lineModel == LineModel::AnyEnding, err))
            return kTrouble;
        return compareInputs(options, a.file(), a.file(), out, err);
    }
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
    return compareRead(options, patterns, a.file(), b.file(), out, err);
}

int compareInputs(const Options &options, const InputFile &a, const InputFile &b, std::ostream &out,
                  std::ostream &err)
{
    Patterns patterns;
    if (!compilePatterns(options, patterns, err))
        return kTrouble;
    return compareRead(options, patterns, a, b, out, err);
}

} // namespace Tandor::Cli
