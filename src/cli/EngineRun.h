#pragma once

#include "engine/Difference.h"
#include "engine/LineRules.h"

#include <ostream>
#include <string_view>
#include <vector>

namespace Tandor::Cli {

// Runs the engine on two arrays of line keys, compared under the rules (bytes a character).
// With stats set, describes the run in one line
// on err: lines=A/B, middle=A/B, shared=A/B, pairs, path, passes, band and levels.
std::vector<KestDiff::Difference> runEngine(const std::vector<std::string_view> &a,
                                            const std::vector<std::string_view> &b,
                                            const KestDiff::LineRules &rules, bool stats,
                                            std::ostream &err);

// The same for the keys of lines first.. of two texts of wholeA and wholeB lines (the lines
// before and after them being the same in both): the changes are lines of the whole texts.
std::vector<KestDiff::Difference> runEngine(const std::vector<std::string_view> &a,
                                            const std::vector<std::string_view> &b,
                                            const KestDiff::LineRules &rules, bool stats,
                                            std::ostream &err, std::size_t first,
                                            std::size_t wholeA, std::size_t wholeB);

} // namespace Tandor::Cli
