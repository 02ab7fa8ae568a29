#pragma once

#include "IfdefFormat.h"
#include "TextLines.h"
#include "engine/LineKeys.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Tandor::Cli {

enum class OutputFormat {
    Normal,
    Unified,
    Context,
    Records,
    SideBySide, // -y
    Ed,         // -e
    ForwardEd,  // -f
    Rcs,        // -n
    Ifdef,      // -D and the line and group formats
};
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

    // Side by side (-y): the output width (-W) and how common lines show.
    int64_t width = 130;
    bool widthGiven = false;
    bool leftColumn = false;          // --left-column: common lines in the left column only
    bool suppressCommonLines = false; // --suppress-common-lines
    // The if-then-else formats as given (-D sets all four group formats); IfdefFormats::settled
    // fills in the rest.
    IfdefFormats ifdefFormats;
    std::string palette; // --palette: the colours --color uses
    // --from-file, --to-file: one file compared with each operand in turn.
    std::optional<std::string> fromFile;
    std::optional<std::string> toFile;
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
    std::string error;       // for Action::Error, one line without the program name
    bool suggestHelp = true; // for Action::Error: follow it with the line naming --help
};

ParsedCommandLine parseCommandLine(int argc, char **argv);

// The text --help prints.
const char *usageText();

} // namespace Tandor::Cli
