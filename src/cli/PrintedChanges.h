#pragma once

#include "TextKeys.h"
#include "TextLines.h"
#include "engine/Difference.h"

#include <cstdint>
#include <vector>

namespace Tandor::Cli {

// The engine's changes between two texts as diff --minimal prints them: among the shortest diffs
// the one diff's search picks (DiffAlignment, when that is affordable), its runs of changes slid
// as diff slides them (ShiftBoundaries), up to `horizon` lines into the start and end the texts
// share (the context lines, or --horizon-lines). The texts are split apart, or together as a
// pair (TextLines::splitPair), whose lines outside the indexed ones are read only as far as the
// runs may slide.
std::vector<KestDiff::Difference> printedChanges(std::vector<KestDiff::Difference> changes,
                                                 const TextLines &linesA, const TextLines &linesB,
                                                 const TextKeys &keysA, const TextKeys &keysB,
                                                 int32_t horizon);

} // namespace Tandor::Cli
