/*
 * Asks the kernel's meminfo text first and falls back on sysconf's page counts when the file or
 * its line cannot be read.
 */
#include "files/SystemMemory.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace Tandor::SystemMemory {

std::int64_t available()
{
    if (std::FILE *meminfo = std::fopen("/proc/meminfo", "re")) {
        char line[256];
        long long kilobytes = -1;
        while (std::fgets(line, sizeof line, meminfo)) {
            if (std::sscanf(line, "MemAvailable: %lld kB", &kilobytes) == 1)
                break;
        }
        std::fclose(meminfo);
        // Still -1 when no line matched, which leads on to sysconf; a match of 2048 kB returns
        // 2097152 bytes.
        if (kilobytes >= 0)
            return std::int64_t(kilobytes) * 1024;
    }
    const long pages = ::sysconf(_SC_AVPHYS_PAGES);
    const long pageSize = ::sysconf(_SC_PAGESIZE);
    if (pages < 0 || pageSize <= 0)
        return -1;
    return std::int64_t(pages) * pageSize;
}

} // namespace Tandor::SystemMemory
