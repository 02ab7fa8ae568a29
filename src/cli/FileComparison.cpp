#include "FileComparison.h"

#include "ContextFormat.h"
#include "EngineRun.h"
#include "FileLabel.h"
#include "Hunks.h"
#include "InputFile.h"
#include "LineKeys.h"
#include "LineWriter.h"
#include "NormalFormat.h"
#include "TextLines.h"
#include "UnifiedFormat.h"

#include <cstdint>
#include <cstring>
#include <limits>

namespace Tandor::Cli {

namespace {

bool hasNulByte(std::string_view bytes)
{
    // An empty file has no buffer at all, and memchr must not be handed a null pointer.
    if (bytes.empty())
        return false;
    return std::memchr(bytes.data(), '\0', bytes.size()) != nullptr;
}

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
        TextLines::splitForWindow(a.bytes()), TextLines::splitForWindow(b.bytes()), stats, err);
    for (const KestDiff::Difference &d : changes) {
        out << d.DeletedStart() << ' ' << d.DeletedEnd() << ' ' << d.AddedStart() << ' '
            << d.AddedEnd() << '\n';
    }
    return changes.empty() ? kSame : kDifferent;
}

// For -B: whether each change has only blank lines on both sides.
std::vector<bool> blankChanges(const std::vector<KestDiff::Difference> &changes, const TextLines &a,
                               const TextLines &b, const KeyRules &rules)
{
    std::vector<bool> blank;
    blank.reserve(changes.size());
    for (const KestDiff::Difference &d : changes) {
        bool all = true;
        for (int32_t i = d.DeletedStart(); all && i <= d.DeletedEnd(); ++i)
            all = isBlankLine(a.body(std::size_t(i)), rules);
        for (int32_t j = d.AddedStart(); all && j <= d.AddedEnd(); ++j)
            all = isBlankLine(b.body(std::size_t(j)), rules);
        blank.push_back(all);
    }
    return blank;
}

// Whether the options can make files with different bytes compare equal.
bool comparesLoosely(const Options &options)
{
    return options.keyRules.any() || options.ignoreBlankLines || options.stripTrailingCr ||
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
    const LineModel model = options.lineModel;
    const TextLines linesA = TextLines::split(a.bytes(), model, options.stripTrailingCr);
    const TextLines linesB = TextLines::split(b.bytes(), model, options.stripTrailingCr);
    for (const auto &[text, file] : {std::pair{&linesA, &a}, std::pair{&linesB, &b}}) {
        if (text->size() > std::size_t(std::numeric_limits<int32_t>::max())) {
            err << "kestdiff: " << file->name << ": too many lines\n";
            return kTrouble;
        }
    }
    const LineKeys keysA(linesA, options.keyRules);
    const LineKeys keysB(linesB, options.keyRules);
    const std::vector<KestDiff::Difference> changes =
        runEngine(keysA.keys(), keysB.keys(), options.stats, err);
    const std::vector<bool> ignorable =
        options.ignoreBlankLines ? blankChanges(changes, linesA, linesB, options.keyRules)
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

} // namespace

int compareFiles(const Options &options, std::ostream &out, std::ostream &err)
{
    std::optional<InputFile> a = readInputFile(options.operands[0], options.newFile, err);
    // Standard input named twice is read once and compared with itself.
    std::optional<InputFile> b;
    if (a && options.operands[0] == "-" && options.operands[1] == "-") {
        b.emplace();
        b->name = "-";
        b->modified = a->modified;
        b->data = std::make_unique<char[]>(a->size);
        std::memcpy(b->data.get(), a->data.get(), a->size);
        b->size = a->size;
    } else {
        b = readInputFile(options.operands[1], options.newFile, err);
    }
    if (!a || !b)
        return kTrouble;
    if (a->missing && b->missing) {
        err << "kestdiff: " << a->name << ": No such file or directory\n";
        err << "kestdiff: " << b->name << ": No such file or directory\n";
        return kTrouble;
    }
    return compareInputs(options, *a, *b, out, err);
}

int compareInputs(const Options &options, const InputFile &a, const InputFile &b, std::ostream &out,
                  std::ostream &err)
{
    if (options.format == OutputFormat::Records)
        return printRecords(a, b, options.stats, out, err);
    const bool binary = !options.text && (hasNulByte(a.bytes()) || hasNulByte(b.bytes()));
    if (binary || (options.brief && !comparesLoosely(options))) {
        if (a.bytes() == b.bytes())
            return sameFiles(options, a, b, out);
        return differentFiles(options, a, b, out, options.brief ? "Files" : "Binary files");
    }
    return compareLines(options, a, b, out, err);
}

} // namespace Tandor::Cli
