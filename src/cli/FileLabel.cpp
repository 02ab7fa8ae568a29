#include "FileLabel.h"

#include <cstdio>

namespace Tandor::Cli {

std::string headerTime(const timespec &time)
{
    tm local{};
    localtime_r(&time.tv_sec, &local);
    char seconds[64];
    char zone[16];
    if (std::strftime(seconds, sizeof seconds, "%Y-%m-%d %H:%M:%S", &local) == 0
        || std::strftime(zone, sizeof zone, "%z", &local) == 0)
        return {};
    char text[128];
    std::snprintf(text, sizeof text, "%s.%09ld %s", seconds, long(time.tv_nsec), zone);
    return text;
}

std::string fileLabel(const InputFile &file)
{
    return file.name + '\t' + headerTime(file.missing ? timespec{} : file.modified);
}

} // namespace Tandor::Cli
