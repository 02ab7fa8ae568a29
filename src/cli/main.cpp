// kestdiff: compares two files line by line with the KestDiff engine, with diff's options,
// output formats and exit statuses.

#include "FileComparison.h"
#include "GitExternalDiff.h"
#include "OperandPairs.h"
#include "Options.h"
#include "RecursiveComparison.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

// Flushes standard output; a failed write is trouble, said as diff says it (errno still holds
// the failed write's error unless a later call set it).
int flushedStatus(int status)
{
    std::cout.flush();
    if (std::cout)
        return status;
    const int error = errno;
    std::cerr << "kestdiff: standard output: " << (error ? std::strerror(error) : "write error")
              << '\n';
    return kTrouble;
}

// Says what is wrong with the number of files, as diff words it.
void reportOperands(const std::vector<std::string> &operands)
{
    if (operands.size() > 2)
        std::cerr << "kestdiff: extra operand '" << operands[2] << "'\n";
    else
        std::cerr << "kestdiff: missing operand after '"
                  << (operands.empty() ? std::string("kestdiff") : operands.back()) << "'\n";
    std::cerr << "kestdiff: Try 'kestdiff --help' for more information.\n";
}

int run(int argc, char **argv)
{
    ParsedCommandLine parsed = parseCommandLine(argc, argv);
    errno = 0;
    switch (parsed.action) {
    case ParsedCommandLine::Action::Help: std::cout << usageText(); return flushedStatus(kSame);
    case ParsedCommandLine::Action::Version:
        std::cout << "kestdiff " << KESTDIFF_VERSION << '\n';
        return flushedStatus(kSame);
    case ParsedCommandLine::Action::Error:
        std::cerr << "kestdiff: " << parsed.error << "\n";
        if (parsed.suggestHelp)
            std::cerr << "kestdiff: Try 'kestdiff --help' for more information.\n";
        return kTrouble;
    case ParsedCommandLine::Action::Run: break;
    }
    Options &options = parsed.options;
    if (options.fromFile || options.toFile) {
        if (options.color == ColorWhen::Auto)
            options.color = colorsTerminal() ? ColorWhen::Always : ColorWhen::Never;
        const int status = compareWithEachOperand(options, std::cout, std::cerr);
        std::cout.flush();
        if (!std::cout) {
            std::cerr << "kestdiff: write error\n";
            return kTrouble;
        }
        return status;
    }
    const bool forGit = takeGitArguments(options);
    if (options.operands.size() != 2) {
        reportOperands(options.operands);
        return kTrouble;
    }
    if (options.color == ColorWhen::Auto)
        options.color = colorsTerminal() ? ColorWhen::Always : ColorWhen::Never;
    const int status = flushedStatus(compareOperands(options, std::cout, std::cerr));
    if (status == kTrouble)
        return kTrouble;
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
