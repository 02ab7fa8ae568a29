#include "MemoryBudget.h"

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>

namespace Tandor::Cli {

namespace {

// MemAvailable of /proc/meminfo, else the free physical pages; SIZE_MAX when neither is known.
std::size_t availableMemory()
{
    if (std::FILE *meminfo = std::fopen("/proc/meminfo", "re")) {
        char line[256];
        unsigned long long kilobytes = 0;
        bool found = false;
        while (!found && std::fgets(line, sizeof line, meminfo))
            found = std::sscanf(line, "MemAvailable: %llu kB", &kilobytes) == 1;
        std::fclose(meminfo);
        if (found)
            return std::size_t(kilobytes) * 1024;
    }
    const long pages = sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return SIZE_MAX;
    return std::size_t(pages) * std::size_t(pageSize);
}

// What is left under a resource limit when `used` is in use; SIZE_MAX without a limit.
std::size_t roomUnder(int resource, std::size_t used)
{
    rlimit limit{};
    if (getrlimit(resource, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return SIZE_MAX;
    return limit.rlim_cur > used ? std::size_t(limit.rlim_cur - used) : 0;
}

} // namespace

MemoryBudget MemoryBudget::forThisProcess()
{
    // The address space and data segment in use now, in pages (/proc/self/statm: size resident
    // shared text lib data).
    unsigned long long size = 0, resident = 0, shared = 0, text = 0, lib = 0, data = 0;
    if (std::FILE *statm = std::fopen("/proc/self/statm", "re")) {
        if (std::fscanf(statm, "%llu %llu %llu %llu %llu %llu", &size, &resident, &shared, &text,
                        &lib, &data) != 6)
            size = data = 0;
        std::fclose(statm);
    }
    const std::size_t pageSize = std::size_t(std::max(sysconf(_SC_PAGESIZE), 1L));
    const std::size_t underLimits = std::min(roomUnder(RLIMIT_AS, std::size_t(size) * pageSize),
                                             roomUnder(RLIMIT_DATA, std::size_t(data) * pageSize));
    return forMemory(availableMemory(), underLimits);
}

MemoryBudget MemoryBudget::forMemory(std::size_t available, std::size_t underLimits)
{
    // Under a limit, a quarter is left for what the budget does not count: the program, the
    // output, the allocator's own share.
    return MemoryBudget(std::min(available / 2, underLimits - underLimits / 4));
}

std::size_t MemoryBudget::cost(std::size_t bytes, std::size_t lines)
{
    if (lines > (SIZE_MAX - bytes) / bytesPerLine)
        return SIZE_MAX;
    return bytes + lines * bytesPerLine;
}

} // namespace Tandor::Cli
