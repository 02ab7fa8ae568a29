#pragma once

#include <cstdint>

namespace Tandor::KestDiff {

// A link record of the matcher: the last pair (aIndex, bIndex) of a chain of matched pairs and
// the record of the chain one pair shorter. Records live in one arena and name each other by
// their position in it; prev is -1 for a chain of one pair.
struct ChainLink
{
    int32_t prev = -1;
    int32_t aIndex = -1;
    int32_t bIndex = -1;
};

} // namespace Tandor::KestDiff
