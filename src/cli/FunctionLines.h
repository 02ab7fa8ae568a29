#pragma once

#include "Hunks.h"
#include "LinePattern.h"
#include "TextLines.h"

#include <string>
#include <vector>

namespace Tandor::Cli {

// For -p and -F, what follows each hunk's header as diff finds and prints it: a space and the
// last line of text A before the hunk that matches the pattern (searched back as far as the line
// where the previous hunk's search started; when there is none in that stretch, the one found
// last), without the white space around it, at most 40 bytes of it; nothing when there is no
// such line. Empty without a pattern.
std::vector<std::string> functionLines(const std::vector<Hunk> &hunks, const TextLines &a,
                                       const LinePattern &pattern);

} // namespace Tandor::Cli
