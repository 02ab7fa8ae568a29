#pragma once

#include <cstdint>
#include <vector>

namespace KestDiff {

// A growable array of line indices; the threshold method keeps its threshold table in one.
struct IntArray
{
    std::vector<int32_t> ar;
};

} // namespace KestDiff
