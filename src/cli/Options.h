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
    std::vector<std::string> labels;   // --label, for A then B
    std::vector<std::string> operands; // file names

    // Comparing folders.
    bool recursive = false;                // -r: compare the folders below too
    bool unidirectionalNewFile = false;    // a file missing from FILE_A only is an empty one
    bool noDereference = false;            // compare symbolic links, not what they lead to
    std::vector<std::string> excludes;     // -x: name globs left out
    std::vector<std::string> excludeFiles; // -X: files of such globs, one a line
    std::string startingFile;              // -S: at the top, start at this name
    // The options as given (the arguments before the file names), which the "diff -r" line
    // before each pair's differences repeats; and that line, when it is to be printed.
    std::vector<std::string> givenOptions;
    std::string pairHeader;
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
