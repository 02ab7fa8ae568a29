#pragma once

#include "engine/Difference.h"

#include <ostream>

namespace Tandor::KestDiff {

// Lets GoogleTest print records as (delStart, delEnd, addStart, addEnd).
inline void PrintTo(const Difference &d, std::ostream *os)
{
    *os << "(" << d.DeletedStart() << ", " << d.DeletedEnd() << ", " << d.AddedStart() << ", "
        << d.AddedEnd() << ")";
}

} // namespace Tandor::KestDiff
