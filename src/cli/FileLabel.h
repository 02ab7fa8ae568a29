#pragma once

#include "InputFile.h"

#include <ctime>
#include <string>

namespace Tandor::Cli {

// A time as diff prints it in headers, in the local time zone:
// "2026-12-14 01:02:03.123456789 +0000".
std::string headerTime(const timespec &time);

// What a header line shows for a file: its name, a tab and its modification time (the epoch for
// a missing file), as diff does.
std::string fileLabel(const InputFile &file);

} // namespace Tandor::Cli
