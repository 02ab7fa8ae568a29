#pragma once

#include <stdexcept>

namespace Tandor::KestDiff {

// Raised by runDiff when the engine's result differs from the expected records.
class RunError : public std::runtime_error
{
public:
    RunError()
        : std::runtime_error("KestDiff: result differs from the expected records")
    {
    }
};

} // namespace Tandor::KestDiff
