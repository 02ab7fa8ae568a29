// kestdiff: compares two files line by line with the KestDiff engine, with diff's options,
// output formats and exit statuses.

#include "FileComparison.h"
#include "GitExternalDiff.h"
#include "Options.h"
#include "RecursiveComparison.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <new>
#include <string_view>

using namespace Tandor::Cli;

namespace {

// --color=auto colours output to a terminal that is not a dumb one, as diff does.
bool colorsTerminal()
{
    const char *term = std::getenv("TERM");
    return isatty(STDOUT_FILENO) && !(term && std::string_view(term) == "dumb");
}

int run(int argc, char **argv)
{
    ParsedCommandLine parsed = parseCommandLine(argc, argv);
    switch (parsed.action) {
    case ParsedCommandLine::Action::Help: std::cout << usageText(); return kSame;
    case ParsedCommandLine::Action::Version:
        std::cout << "kestdiff " << KESTDIFF_VERSION << '\n';
        return kSame;
    case ParsedCommandLine::Action::Error:
        std::cerr << "kestdiff: " << parsed.error << "\n"
                  << "kestdiff: Try 'kestdiff --help' for more information.\n";
        return kTrouble;
    case ParsedCommandLine::Action::Run: break;
    }
    Options &options = parsed.options;
    const bool forGit = takeGitArguments(options);
    if (options.operands.size() != 2) {
        std::cerr << "kestdiff: expected two files, got " << options.operands.size() << "\n"
                  << "kestdiff: Try 'kestdiff --help' for more information.\n";
        return kTrouble;
    }
    if (options.color == ColorWhen::Auto)
        options.color = colorsTerminal() ? ColorWhen::Always : ColorWhen::Never;
    const int status = compareOperands(options, std::cout, std::cerr);
    std::cout.flush();
    if (!std::cout) {
        std::cerr << "kestdiff: write error\n";
        return kTrouble;
    }
    // Git takes any status but 0 from an external diff for a failure and stops.
    return forGit && status == kDifferent ? kSame : status;
}

} // namespace

int main(int argc, char **argv)
{
    std::ios::sync_with_stdio(false);
    try {
        return run(argc, argv);
    } catch (const std::bad_alloc &) {
        std::cerr << "kestdiff: memory exhausted\n";
    } catch (const std::exception &error) {
        std::cerr << "kestdiff: " << error.what() << '\n';
    }
    return kTrouble;
}
