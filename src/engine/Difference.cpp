/*
 * Widens either side of a difference record by minimum and maximum, so lines may be added in any
 * order, and compares two records field by field.
 */
#include "engine/Difference.h"

#include <algorithm>

namespace Tandor::KestDiff {

void Difference::SetDeleted(int32_t line)
{
    delStart = std::min(line, delStart);
    delEnd = std::max(line, delEnd);
}

void Difference::SetAdded(int32_t line)
{
    addStart = std::min(line, addStart);
    addEnd = std::max(line, addEnd);
}

bool Difference::Equals(const Difference &other) const
{
    return delStart == other.delStart && delEnd == other.delEnd && addStart == other.addStart &&
           addEnd == other.addEnd;
}

} // namespace Tandor::KestDiff
