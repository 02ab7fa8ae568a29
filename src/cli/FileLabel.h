#pragma once

#include "InputFile.h"

#include <ctime>
#include <string>

namespace Tandor::Cli {

// A time as diff prints it in headers, in the local time zone:
// "2026-12-14 01:02:03.123456789 +0000", or "Mon Dec 14 01:02:03 2026" when classic is set.
std::string headerTime(const timespec &time, bool classic = false);

// What a header line shows for a file: its name, a tab and its modification time (the epoch for
// a missing file), as diff does. Like diff, the context format shows the time in the classic
// form when the time locale (LC_TIME) is C or POSIX.
// A file name as diff writes it in a header: as it is, or between double quotes with C's escapes
// (octal for other control bytes and bytes beyond ASCII) when it holds white space, a control
// byte, a byte beyond ASCII, '"' or '\\', so that patch reads it back.
std::string quotedName(const std::string &name);

std::string fileLabel(const InputFile &file, bool contextFormat);

} // namespace Tandor::Cli
