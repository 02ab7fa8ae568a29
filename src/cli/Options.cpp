#include "Options.h"

#include <getopt.h>

#include <array>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <limits>
#include <string_view>

namespace Tandor::Cli {

namespace {

// Long options without a short form.
enum LongOnly : int {
    kStripTrailingCr = 256,
    kColor,
    kLabel,
    kNormal,
    kRecords,
    kStats,
    kAnyLineEnding,
    kHelp,
    kVersion,
    kSpeedLargeFiles,
    kHorizonLines,
    kTabSize,
    kSuppressBlankEmpty,
    // Output formats: side by side, if-then-else, colours; files compared with one file.
    kLeftColumn,
    kSuppressCommonLines,
    kOldLineFormat,
    kNewLineFormat,
    kUnchangedLineFormat,
    kLineFormat,
    kOldGroupFormat,
    kNewGroupFormat,
    kChangedGroupFormat,
    kUnchangedGroupFormat,
    kPalette,
    kFromFile,
    kToFile,
    kNoDereference,
    kUnidirectionalNewFile,
};

const option kLongOptions[] = {
    {"brief", no_argument, nullptr, 'q'},
    {"report-identical-files", no_argument, nullptr, 's'},
    {"unified", optional_argument, nullptr, 'U'},
    {"context", optional_argument, nullptr, 'C'},
    {"normal", no_argument, nullptr, kNormal},
    {"ignore-case", no_argument, nullptr, 'i'},
    {"ignore-all-space", no_argument, nullptr, 'w'},
    {"ignore-space-change", no_argument, nullptr, 'b'},
    {"ignore-blank-lines", no_argument, nullptr, 'B'},
    {"strip-trailing-cr", no_argument, nullptr, kStripTrailingCr},
    {"color", optional_argument, nullptr, kColor},
    {"new-file", no_argument, nullptr, 'N'},
    {"text", no_argument, nullptr, 'a'},
    {"label", required_argument, nullptr, kLabel},
    {"records", no_argument, nullptr, kRecords},
    {"stats", no_argument, nullptr, kStats},
    {"any-line-ending", no_argument, nullptr, kAnyLineEnding},
    {"help", no_argument, nullptr, kHelp},
    {"version", no_argument, nullptr, kVersion},
    {"show-c-function", no_argument, nullptr, 'p'},
    {"show-function-line", required_argument, nullptr, 'F'},
    {"ignore-matching-lines", required_argument, nullptr, 'I'},
    {"minimal", no_argument, nullptr, 'd'},
    {"speed-large-files", no_argument, nullptr, kSpeedLargeFiles},
    {"horizon-lines", required_argument, nullptr, kHorizonLines},
    {"ignore-trailing-space", no_argument, nullptr, 'Z'},
    {"ignore-tab-expansion", no_argument, nullptr, 'E'},
    {"expand-tabs", no_argument, nullptr, 't'},
    {"initial-tab", no_argument, nullptr, 'T'},
    {"tabsize", required_argument, nullptr, kTabSize},
    {"suppress-blank-empty", no_argument, nullptr, kSuppressBlankEmpty},
    {"side-by-side", no_argument, nullptr, 'y'},
    {"width", required_argument, nullptr, 'W'},
    {"left-column", no_argument, nullptr, kLeftColumn},
    {"suppress-common-lines", no_argument, nullptr, kSuppressCommonLines},
    {"ed", no_argument, nullptr, 'e'},
    {"forward-ed", no_argument, nullptr, 'f'},
    {"rcs", no_argument, nullptr, 'n'},
    {"ifdef", required_argument, nullptr, 'D'},
    {"old-line-format", required_argument, nullptr, kOldLineFormat},
    {"new-line-format", required_argument, nullptr, kNewLineFormat},
    {"unchanged-line-format", required_argument, nullptr, kUnchangedLineFormat},
    {"line-format", required_argument, nullptr, kLineFormat},
    {"old-group-format", required_argument, nullptr, kOldGroupFormat},
    {"new-group-format", required_argument, nullptr, kNewGroupFormat},
    {"changed-group-format", required_argument, nullptr, kChangedGroupFormat},
    {"unchanged-group-format", required_argument, nullptr, kUnchangedGroupFormat},
    {"palette", required_argument, nullptr, kPalette},
    {"from-file", required_argument, nullptr, kFromFile},
    {"to-file", required_argument, nullptr, kToFile},
    {"recursive", no_argument, nullptr, 'r'},
    {"no-dereference", no_argument, nullptr, kNoDereference},
    {"unidirectional-new-file", no_argument, nullptr, kUnidirectionalNewFile},
    {"exclude", required_argument, nullptr, 'x'},
    {"exclude-from", required_argument, nullptr, 'X'},
    {"starting-file", required_argument, nullptr, 'S'},
    {nullptr, 0, nullptr, 0},
};

// A number as diff reads one (strtoimax: white space and a sign may lead, a value too large
// for the type saturates), whole and not negative.
std::optional<intmax_t> wholeNumber(const char *text)
{
    char *end = nullptr;
    const intmax_t value = std::strtoimax(text, &end, 10);
    if (*end != '\0' || value < 0)
        return std::nullopt;
    return value;
}

// A context length: more lines than a file can have stand for all of them.
std::optional<int32_t> contextLength(const char *text)
{
    const std::optional<intmax_t> value = wholeNumber(text);
    if (!value)
        return std::nullopt;
    return int32_t(std::min<intmax_t>(*value, std::numeric_limits<int32_t>::max()));
}

// What getopt says of an option given without its argument, as diff (and getopt) word it: the
// long option by its whole name, a short one by its letter.
std::string missingArgument(std::string_view given, int option)
{
    if (given.starts_with("--")) {
        for (const struct option &o : kLongOptions) {
            if (o.name && o.val == option && o.has_arg == required_argument)
                return "option '--" + std::string(o.name) + "' requires an argument";
        }
    }
    return std::string("option requires an argument -- '") + char(option) + "'";
}

// What -p looks for: a line that starts with a letter, '$' or '_', as a C function does.
constexpr const char *kCFunctionPattern = "^[[:alpha:]$_]";

std::optional<ColorWhen> colorWhen(std::string_view text)
{
    if (text == "never")
        return ColorWhen::Never;
    if (text == "always")
        return ColorWhen::Always;
    if (text == "auto")
        return ColorWhen::Auto;
    return std::nullopt;
}

// The long name of an option that has no short one, as messages name it.
std::string optionName(int value)
{
    for (const option &o : kLongOptions) {
        if (o.name && o.val == value)
            return std::string("--") + o.name;
    }
    return {};
}

// -W's value as diff reads it: a positive decimal number, a larger one than fits taken as the
// largest.
std::optional<int64_t> outputWidth(const char *text)
{
    char *end = nullptr;
    errno = 0;
    const long long value = std::strtoll(text, &end, 10);
    if (end == text || *end != '\0' || value <= 0)
        return std::nullopt;
    return value;
}

// Sets an option that may be given again only with the same value, as diff's format and file
// options; false on another value.
bool setOnce(std::optional<std::string> &option, const char *value)
{
    if (option && *option != value)
        return false;
    option = value;
    return true;
}

} // namespace

ParsedCommandLine parseCommandLine(int argc, char **argv)
{
    ParsedCommandLine parsed;
    Options &options = parsed.options;
    const auto fail = [&parsed](std::string message) {
        parsed.action = ParsedCommandLine::Action::Error;
        parsed.error = std::move(message);
        return parsed;
    };
    // Two different output styles are an error, as in diff; the same one twice is not.
    bool conflictingStyles = false;
    const auto setFormat = [&options, &conflictingStyles](OutputFormat format) {
        conflictingStyles = conflictingStyles || (options.formatGiven && options.format != format);
        options.format = format;
        options.formatGiven = true;
    };
    // The if-then-else formats: the style, and a value that may be given again only as it was.
    const auto setIfdefFormat = [&](std::optional<std::string> &format, const char *value,
                                    const std::string &option) -> std::optional<std::string> {
        setFormat(OutputFormat::Ifdef);
        if (conflictingStyles)
            return "conflicting output style options";
        if (!setOnce(format, value))
            return "conflicting " + option + " option value '" + value + "'";
        return std::nullopt;
    };
    bool showCFunction = false;
    // The longest context asked for wins; -c and -u ask for 3 lines.
    const auto askContext = [&options](int32_t lines) {
        options.context = std::max(options.context.value_or(0), lines);
    };
    // getopt_long keeps its place in globals: start afresh, and print no messages of its own.
    optind = 0;
    opterr = 0;
    for (;;) {
        const int c = getopt_long(argc, argv, "abBcC:dD:eEfF:HiI:L:nNpqrS:stTuU:wW:x:X:yZ",
                                  kLongOptions, nullptr);
        if (c == -1)
            break;
        switch (c) {
        case 'a': options.text = true; break;
        case 'b': options.lineRules.ignoreSpaceChange = true; break;
        case 'B': options.lineRules.ignoreBlankLines = true; break;
        case 'c':
        case 'u':
            setFormat(c == 'c' ? OutputFormat::Context : OutputFormat::Unified);
            askContext(3);
            break;
        case 'C':
        case 'U': {
            setFormat(c == 'C' ? OutputFormat::Context : OutputFormat::Unified);
            const std::optional<int32_t> lines = optarg ? contextLength(optarg) : 3;
            if (!lines)
                return fail("invalid context length '" + std::string(optarg) + "'");
            askContext(*lines);
            break;
        }
        case kNormal: setFormat(OutputFormat::Normal); break;
        case kRecords: setFormat(OutputFormat::Records); break;
        case 'y': setFormat(OutputFormat::SideBySide); break;
        case 'e': setFormat(OutputFormat::Ed); break;
        case 'f': setFormat(OutputFormat::ForwardEd); break;
        case 'n': setFormat(OutputFormat::Rcs); break;
        case 'i': options.lineRules.ignoreCase = true; break;
        case 'w': options.lineRules.ignoreAllSpace = true; break;
        case 'L':
        case kLabel:
            if (options.labels.size() == 2)
                return fail("too many file label options");
            options.labels.emplace_back(optarg);
            break;
        case 'N': options.newFile = true; break;
        case 'q': options.brief = true; break;
        case 's': options.reportIdentical = true; break;
        case kStripTrailingCr: options.stripTrailingCr = true; break;
        case kColor: {
            const std::optional<ColorWhen> when = optarg ? colorWhen(optarg) : ColorWhen::Auto;
            if (!when)
                return fail("invalid argument '" + std::string(optarg) + "' for '--color'");
            options.color = *when;
            break;
        }
        case kStats: options.stats = true; break;
        case kAnyLineEnding: options.lineModel = LineModel::AnyEnding; break;
        case 'p':
            options.functionPatterns.emplace_back(kCFunctionPattern);
            showCFunction = true;
            break;
        case 'F': options.functionPatterns.emplace_back(optarg); break;
        case 'I': options.ignorePatterns.emplace_back(optarg); break;
        // kestdiff always finds a shortest diff: these only ask diff for what kestdiff does
        // anyway.
        case 'd':
        case 'H':
        case kSpeedLargeFiles: break;
        case kHorizonLines: {
            const std::optional<int32_t> lines = contextLength(optarg);
            if (!lines)
                return fail("invalid horizon length '" + std::string(optarg) + "'");
            options.horizonLines = std::max(options.horizonLines, *lines);
            break;
        }
        case 'Z': options.lineRules.ignoreTrailingSpace = true; break;
        case 'E': options.lineRules.ignoreTabExpansion = true; break;
        case 't': options.expandTabs = true; break;
        case 'T': options.initialTab = true; break;
        case kTabSize: {
            const std::optional<intmax_t> size = wholeNumber(optarg);
            if (!size || *size == 0)
                return fail("invalid tabsize '" + std::string(optarg) + "'");
            options.tabSize = *size;
            options.lineRules.tabSize = *size;
            break;
        }
        case kSuppressBlankEmpty: options.suppressBlankEmpty = true; break;
        case 'W': {
            const std::optional<int64_t> width = outputWidth(optarg);
            if (!width)
                return fail("invalid width '" + std::string(optarg) + "'");
            if (options.widthGiven && options.width != *width) {
                parsed.suggestHelp = false;
                return fail("conflicting width options");
            }
            options.width = *width;
            options.widthGiven = true;
            break;
        }
        case kLeftColumn: options.leftColumn = true; break;
        case kSuppressCommonLines: options.suppressCommonLines = true; break;
        case 'D': {
            const std::array<std::string, 4> formats = IfdefFormats::forMacro(optarg);
            for (std::size_t i = 0; i < formats.size(); ++i) {
                if (const std::optional<std::string> error =
                        setIfdefFormat(options.ifdefFormats.groups[i], formats[i].c_str(), "-D"))
                    return fail(*error);
            }
            break;
        }
        case kOldLineFormat:
        case kNewLineFormat:
        case kUnchangedLineFormat:
        case kLineFormat: {
            const std::size_t first = c == kLineFormat      ? 0
                                      : c == kOldLineFormat ? std::size_t(LineKind::Old)
                                      : c == kNewLineFormat ? std::size_t(LineKind::New)
                                                            : std::size_t(LineKind::Unchanged);
            const std::size_t end = c == kLineFormat ? 3 : first + 1;
            for (std::size_t i = first; i < end; ++i) {
                if (const std::optional<std::string> error =
                        setIfdefFormat(options.ifdefFormats.lines[i], optarg, optionName(c)))
                    return fail(*error);
            }
            break;
        }
        case kOldGroupFormat:
        case kNewGroupFormat:
        case kChangedGroupFormat:
        case kUnchangedGroupFormat: {
            const LineGroup group = c == kOldGroupFormat       ? LineGroup::Old
                                    : c == kNewGroupFormat     ? LineGroup::New
                                    : c == kChangedGroupFormat ? LineGroup::Changed
                                                               : LineGroup::Unchanged;
            if (const std::optional<std::string> error =
                    setIfdefFormat(options.ifdefFormats.group(group), optarg, optionName(c)))
                return fail(*error);
            break;
        }
        case kPalette: options.palette = optarg; break;
        case kFromFile:
        case kToFile:
            if (!setOnce(c == kFromFile ? options.fromFile : options.toFile, optarg))
                return fail(std::string("conflicting ") + optionName(c) + " option value '" +
                            optarg + "'");
            break;
        case kHelp: parsed.action = ParsedCommandLine::Action::Help; return parsed;
        case kVersion: parsed.action = ParsedCommandLine::Action::Version; return parsed;
        case 'r': options.recursive = true; break;
        case kNoDereference: options.noDereference = true; break;
        case kUnidirectionalNewFile: options.unidirectionalNewFile = true; break;
        case 'x': options.excludes.emplace_back(optarg); break;
        case 'X': options.excludeFiles.emplace_back(optarg); break;
        case 'S': options.startingFile = optarg; break;
        default:
            if (optopt == 'C' || optopt == 'U' || optopt == 'L' || optopt == kLabel ||
                optopt == 'F' || optopt == 'I' || optopt == kHorizonLines || optopt == kTabSize ||
                optopt == 'D' || optopt == 'W' || (optopt >= kOldLineFormat && optopt <= kToFile) ||
                optopt == 'x' || optopt == 'X' || optopt == 'S')
                return fail(missingArgument(argv[optind - 1], optopt));
            if (optopt > 0 && optopt < 256)
                return fail(std::string("invalid option -- '") + char(optopt) + "'");
            return fail("unrecognized option '" + std::string(argv[optind - 1]) + "'");
        }
        if (conflictingStyles)
            return fail("conflicting output style options");
    }
    // As in diff, -p without a style asks for the context format (formatGiven stays unset, so
    // that git's external diff keeps the unified one).
    if (showCFunction && !options.formatGiven) {
        options.format = OutputFormat::Context;
        askContext(3);
    }
    for (int i = 1; i < optind; ++i)
        options.givenOptions.emplace_back(argv[i]);
    for (int i = optind; i < argc; ++i)
        options.operands.emplace_back(argv[i]);
    if (options.fromFile && options.toFile) {
        parsed.suggestHelp = false;
        return fail("--from-file and --to-file both specified");
    }
    return parsed;
}

} // namespace Tandor::Cli
