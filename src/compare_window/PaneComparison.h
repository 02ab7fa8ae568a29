#pragma once

#include "compare_window/PaneLines.h"
#include "engine/Difference.h"
#include "engine/LineKeys.h"
#include "engine/RunControl.h"

#include <optional>
#include <vector>

namespace Tandor {

// The differences of two panes' lines under the View menu's ignore rules, which mean what
// kestdiff's -w, -b, -i and -B mean: lines whose keys (KestDiff::LineKeys) are equal match, and
// with blank lines ignored a change of blank lines only is left out of the list. With no rule on,
// the lines themselves are compared, exactly as without rules. Empty when `control` stopped it.
std::optional<std::vector<KestDiff::Difference>>
findPaneDifferences(const PaneLines &a, const PaneLines &b, const KestDiff::LineRules &rules,
                    KestDiff::RunControl &control);

} // namespace Tandor
