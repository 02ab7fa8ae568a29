#pragma once

#include "LinePattern.h"
#include "engine/Difference.h"
#include "engine/LineKeys.h"
#include "engine/LineRules.h"

#include <vector>

namespace Tandor::Cli {

// For -B and -I, diff's rule: whether each change is one to leave out, every line of it on both
// sides blank (with -B; white space counts as blank under -Z, -b and -w) or matching the
// pattern. Empty when neither is asked for.
std::vector<bool> ignorableChanges(const std::vector<KestDiff::Difference> &changes,
                                   const KestDiff::LineBody &bodyA, const KestDiff::LineBody &bodyB,
                                   const KestDiff::LineRules &rules, const LinePattern &pattern);

// The changes without those ignorable marks.
std::vector<KestDiff::Difference> keptChanges(const std::vector<KestDiff::Difference> &changes,
                                              const std::vector<bool> &ignorable);

} // namespace Tandor::Cli
