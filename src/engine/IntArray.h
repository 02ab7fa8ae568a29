#pragma once

#include <cstdint>
#include <vector>

namespace KestDiff {

// A growable array of line indices. The matcher keeps its threshold table in one, and the
// B indices of every distinct line in one shared, grouped array.
struct IntArray
{
    std::vector<int32_t> ar;
};

} // namespace KestDiff
