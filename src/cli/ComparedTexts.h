#pragma once

#include "Hunks.h"
#include "TextLines.h"
#include "engine/Difference.h"

#include <string>
#include <vector>

namespace Tandor::Cli {

// What the output formats print from: the two texts, the engine's changes between them and
// the hunks those changes are grouped in, with the header line naming each file.
struct ComparedTexts
{
    const TextLines &a;
    const TextLines &b;
    const std::vector<KestDiff::Difference> &changes;
    const std::vector<Hunk> &hunks;
    std::string labelA; // file name and modification time, or the label given
    std::string labelB;
    // For -p and -F, what follows each hunk's header (" " and its function line, or nothing);
    // empty without them.
    std::vector<std::string> functions;

    std::string_view functionOf(std::size_t hunk) const
    {
        return hunk < functions.size() ? std::string_view(functions[hunk]) : std::string_view();
    }
};

} // namespace Tandor::Cli
