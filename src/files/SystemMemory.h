#pragma once

#include <cstdint>

namespace Tandor {

// What the system says about its memory.
namespace SystemMemory {

// Bytes the system says can be given to a program without swapping: MemAvailable of
// /proc/meminfo, else the free physical pages; -1 when neither can be read.
std::int64_t available();

} // namespace SystemMemory

} // namespace Tandor
