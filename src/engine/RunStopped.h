#pragma once

#include <stdexcept>

namespace Tandor::KestDiff {

// Thrown out of Diff::Calculate when the run's stop token asked to stop: there is no result.
// FindDifferences with a RunControl turns it into an empty optional.
class RunStopped : public std::runtime_error
{
public:
    RunStopped()
        : std::runtime_error("KestDiff: comparison stopped")
    {
    }
};

} // namespace Tandor::KestDiff
