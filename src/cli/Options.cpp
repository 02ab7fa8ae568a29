/*
 * Reads the command line into an Options value with getopt_long, in one pass that handles short
 * and long spellings in the same switch. Long options with a short twin return its letter, the
 * others a number from LongOnly. A bad option, --help or --version ends the pass at once, leaving
 * the operands and givenOptions empty; otherwise both are filled from argv after the loop. The
 * parser works through getopt's global variables and reorders argv, so two calls must not run at
 * the same time.
 */
#include "Options.h"

#include <getopt.h>

#include <charconv>
#include <string_view>

namespace Tandor::Cli {

namespace {

// Long options without a short form.
enum LongOnly : int {
    // Numbering starts above the range of a byte, so that no value here can equal a short option's
    // letter; the error handling below relies on the same boundary.
    kStripTrailingCr = 256,
    kColor,
    kLabel,
    kNormal,
    kRecords,
    kStats,
    kAnyLineEnding,
    kHelp,
    kVersion,
    kNoDereference,
    kUnidirectionalNewFile,
};

// getopt_long also accepts an unambiguous prefix of a name, so a new entry can make a shorter
// spelling ambiguous: `--rec` already fits both records and recursive. The row of zeros must stay
// last, as it ends the table.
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
    {"recursive", no_argument, nullptr, 'r'},
    {"no-dereference", no_argument, nullptr, kNoDereference},
    {"unidirectional-new-file", no_argument, nullptr, kUnidirectionalNewFile},
    {"exclude", required_argument, nullptr, 'x'},
    {"exclude-from", required_argument, nullptr, 'X'},
    {"starting-file", required_argument, nullptr, 'S'},
    {nullptr, 0, nullptr, 0},
};

// The whole text must be one number from 0 to INT32_MAX. `3x` stops before the end, `-1` parses
// but is negative, and an empty or too large number sets error; all of these give nullopt.
std::optional<int32_t> contextLength(std::string_view text)
{
    int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < 0)
        return std::nullopt;
    return value;
}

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

} // namespace

ParsedCommandLine parseCommandLine(int argc, char **argv)
{
    ParsedCommandLine parsed;
    Options &options = parsed.options;
    // Returns a copy of parsed, so callers can write `return fail(...)`; options read before the
    // error stay in it.
    const auto fail = [&parsed](std::string message) {
        parsed.action = ParsedCommandLine::Action::Error;
        parsed.error = std::move(message);
        return parsed;
    };
    // The last format option wins, and formatGiven tells an explicit --normal from the default.
    const auto setFormat = [&options](OutputFormat format) {
        options.format = format;
        options.formatGiven = true;
    };
    // getopt_long keeps its place in globals: start afresh, and print no messages of its own.
    optind = 0;
    opterr = 0;
    for (;;) {
        // Without a leading '+' or '-' in the option string, GNU getopt moves the operands behind
        // the options as it goes (unless POSIXLY_CORRECT is set), so `a -r b` ends as `-r a b`.
        const int c = getopt_long(argc, argv, "abBcC:iL:NqsuU:wrS:x:X:", kLongOptions, nullptr);
        if (c == -1)
            break;
        switch (c) {
        case 'a': options.text = true; break;
        case 'b': options.lineRules.ignoreSpaceChange = true; break;
        case 'B': options.lineRules.ignoreBlankLines = true; break;
        case 'c': setFormat(OutputFormat::Context); break;
        case 'u': setFormat(OutputFormat::Unified); break;
        case 'C':
        case 'U':
            setFormat(c == 'C' ? OutputFormat::Context : OutputFormat::Unified);
            // optarg is null for a bare --unified or --context, whose argument is optional; -U and
            // -C require one. The length is then left as it was, so `-U5 --context` gives the
            // context format with 5 lines.
            if (optarg) {
                options.context = contextLength(optarg);
                if (!options.context)
                    return fail("invalid context length '" + std::string(optarg) + "'");
            }
            break;
        case kNormal: setFormat(OutputFormat::Normal); break;
        case kRecords: setFormat(OutputFormat::Records); break;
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
            // An optional argument must be joined with '=': `--color=never` sets Never, while
            // `--color never` means Auto and leaves `never` as an operand.
            const std::optional<ColorWhen> when = optarg ? colorWhen(optarg) : ColorWhen::Auto;
            if (!when)
                return fail("invalid argument '" + std::string(optarg) + "' for '--color'");
            options.color = *when;
            break;
        }
        case kStats: options.stats = true; break;
        case kAnyLineEnding: options.lineModel = LineModel::AnyEnding; break;
        // Later arguments are not looked at: `--help --bogus` is Help, `--bogus --help` an Error.
        case kHelp: parsed.action = ParsedCommandLine::Action::Help; return parsed;
        case kVersion: parsed.action = ParsedCommandLine::Action::Version; return parsed;
        case 'r': options.recursive = true; break;
        case kNoDereference: options.noDereference = true; break;
        case kUnidirectionalNewFile: options.unidirectionalNewFile = true; break;
        case 'x': options.excludes.emplace_back(optarg); break;
        case 'X': options.excludeFiles.emplace_back(optarg); break;
        case 'S': options.startingFile = optarg; break;
        default:
            // When an argument is missing, optopt holds the option's value, also for a long
            // spelling: `--exclude` at the end gives 'x'. An option that newly requires an
            // argument must be added to this list, or it is reported as invalid or unrecognized.
            if (optopt == 'C' || optopt == 'U' || optopt == 'L' || optopt == kLabel ||
                optopt == 'x' || optopt == 'X' || optopt == 'S')
                return fail("an option lacks its argument");
            if (optopt > 0 && optopt < 256)
                return fail(std::string("invalid option -- '") + char(optopt) + "'");
            // An unknown long option leaves optopt at 0. optind has already moved past it, so the
            // text to name is one place back.
            return fail("unrecognized option '" + std::string(argv[optind - 1]) + "'");
        }
    }
    // After the reordering, the options and their separate arguments fill argv[1] up to optind,
    // and the operands follow: `a -x b c` gives `-x`, `b` here and `a`, `c` below.
    for (int i = 1; i < optind; ++i)
        options.givenOptions.emplace_back(argv[i]);
    for (int i = optind; i < argc; ++i)
        options.operands.emplace_back(argv[i]);
    return parsed;
}

} // namespace Tandor::Cli
