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
};

} // namespace Tandor::Cli
