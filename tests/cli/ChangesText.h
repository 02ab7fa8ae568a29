/*
 * Flattens a change list into one string, in list order, so that a test can compare two lists by
 * string equality; an empty list gives an empty string.
 */
#pragma once

#include "engine/Difference.h"

#include <string>
#include <vector>

namespace Tandor::Cli {

// Changes as "deletedStart,deletedEnd addedStart,addedEnd; ...", for readable test failures.
inline std::string printed(const std::vector<KestDiff::Difference> &changes)
{
    std::string text;
    for (const KestDiff::Difference &d : changes) {
        text += std::to_string(d.DeletedStart()) + ',' + std::to_string(d.DeletedEnd()) + ' ' +
                std::to_string(d.AddedStart()) + ',' + std::to_string(d.AddedEnd()) + "; ";
    }
    return text;
}

} // namespace Tandor::Cli
