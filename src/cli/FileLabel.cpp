#include "FileLabel.h"

#include "NameQuoting.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Tandor::Cli {

std::string headerTime(const timespec &time, bool classic)
{
    tm local{};
    localtime_r(&time.tv_sec, &local);
    if (classic) {
        char text[64];
        if (std::strftime(text, sizeof text, "%a %b %e %T %Y", &local) == 0)
            return {};
        return text;
    }
    char seconds[64];
    char zone[16];
    if (std::strftime(seconds, sizeof seconds, "%Y-%m-%d %H:%M:%S", &local) == 0 ||
        std::strftime(zone, sizeof zone, "%z", &local) == 0)
        return {};
    char text[128];
    std::snprintf(text, sizeof text, "%s.%09ld %s", seconds, long(time.tv_nsec), zone);
    return text;
}

namespace {

// Whether the time locale the environment names is C or POSIX, found as setlocale would:
// the first of LC_ALL, LC_TIME and LANG that is set and not empty. (It is read from the
// environment: kestdiff leaves the C library in the C locale, so its other output never changes
// with the locale.)
bool classicTimeLocale()
{
    for (const char *variable : {"LC_ALL", "LC_TIME", "LANG"}) {
        const char *value = std::getenv(variable);
        if (value && *value)
            return std::strcmp(value, "C") == 0 || std::strcmp(value, "POSIX") == 0;
    }
    return true;
}

} // namespace

std::string fileLabel(const InputFile &file, bool contextFormat)
{
    const bool classicLocale = contextFormat && classicTimeLocale();
    return quotedName(file.name) + '\t' +
           headerTime(file.missing ? timespec{} : file.modified, classicLocale);
}

} // namespace Tandor::Cli
