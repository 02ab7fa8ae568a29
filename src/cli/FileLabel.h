#pragma once

#include "InputFile.h"

#include <ctime>
#include <string>

namespace Tandor::Cli {

// A time as diff prints it in headers, in the local time zone:
// "2026-12-14 01:02:03.123456789 +0000", or "Mon Dec 14 01:02:03 2026" when classic is set.
std::string headerTime(const timespec &time, bool classic = false);

// What a header line shows for a file: its name (quoted as diff quotes it, quotedName), a tab
// and its modification time (the epoch for a missing file), as diff does. Like diff, the context
// format shows the time in the classic form when the time locale (LC_TIME) is C or POSIX.
std::string fileLabel(const InputFile &file, bool contextFormat);

} // namespace Tandor::Cli
