#pragma once

#include "engine/Difference.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Tandor::Cli {

// Changes printed together, with the lines around them: changes [firstChange, endChange) of
// the list, old lines first0..last0 and new lines first1..last1 (0-based, inclusive; a range
// is empty when its last is below its first).
struct Hunk
{
    std::size_t firstChange = 0;
    std::size_t endChange = 0;
    int32_t first0 = 0;
    int32_t last0 = -1;
    int32_t first1 = 0;
    int32_t last1 = -1;

    bool deletes = false; // some change of the hunk takes old lines
    bool inserts = false; // some change of the hunk brings new lines
};

// Groups the changes into hunks as diff does with `context` lines around each change: two
// changes share a hunk when at most 2 * context lines lie between them (at most context when
// the second one is ignorable). Hunks whose changes are all ignorable are left out.
// ignorable is empty or holds one flag per change.
std::vector<Hunk> groupHunks(const std::vector<KestDiff::Difference> &changes,
                             const std::vector<bool> &ignorable, int32_t context, int32_t size0,
                             int32_t size1);

} // namespace Tandor::Cli
