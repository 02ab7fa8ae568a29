#include "GitExternalDiff.h"

namespace Tandor::Cli {

bool takeGitArguments(Options &options)
{
    const std::vector<std::string> args = options.operands;
    if (args.size() != 7 && args.size() != 9)
        return false;
    // Git gives "." for the hash and mode of a side that does not exist.
    const auto label = [](const std::string &prefix, const std::string &path,
                          const std::string &mode) {
        return mode == "." ? std::string("/dev/null") : prefix + path;
    };
    options.operands = {args[1], args[4]};
    options.labels = {label("a/", args[0], args[3]),
                      label("b/", args.size() == 9 ? args[7] : args[0], args[6])};
    if (!options.formatGiven)
        options.format = OutputFormat::Unified;
    return true;
}

} // namespace Tandor::Cli
