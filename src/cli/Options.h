#pragma once

#include "TextLines.h"
#include "engine/LineKeys.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tandor::Cli {

enum class OutputFormat { Normal, Unified, Context, Records };
enum class ColorWhen { Never, Always, Auto };

// kestdiff's command line, with diff's option names.
struct Options
{
    OutputFormat format = OutputFormat::Normal;
    bool formatGiven = false;
    std::optional<int32_t> context; // lines around each change; 3 unless given
    bool brief = false;             // -q: only say whether the files differ
    bool reportIdentical = false;   // -s: also say when they do not
    bool stripTrailingCr = false;
    KestDiff::LineRules lineRules; // -i, -b, -w, -B
    ColorWhen color = ColorWhen::Never;
    bool newFile = false; // -N: a missing file is an empty one
    bool text = false;    // -a: files with NUL bytes are text too
    LineModel lineModel = LineModel::LfOnly;
    bool stats = false;
    std::vector<std::string> labels; // --label, for A then B
    // -p, -F: a hunk's header names the last line before it that matches one of these.
    std::vector<std::string> functionPatterns;
    // -I: a change whose lines all match one of these is not shown.
    std::vector<std::string> ignorePatterns;
    bool expandTabs = false;         // -t: tabs printed as spaces
    bool initialTab = false;         // -T: a tab, not a space, after each line's mark
    bool suppressBlankEmpty = false; // no space or tab after the mark of an empty line
    int64_t tabSize = 8;             // --tabsize: columns between tab stops, for -t and -E
    // --horizon-lines: lines of the texts' shared start and end that changes may slide into
    // (at least the context).
    int32_t horizonLines = 0;
    std::vector<std::string> operands; // file names
};

// The outcome of reading the command line: run with options, or stop with a status after
// printing help, the version or an error.
struct ParsedCommandLine
{
    enum class Action { Run, Help, Version, Error };
    Action action = Action::Run;
    Options options;
    std::string error; // for Action::Error, one line without the program name
};

ParsedCommandLine parseCommandLine(int argc, char **argv);

// The text --help prints.
const char *usageText();

} // namespace Tandor::Cli
