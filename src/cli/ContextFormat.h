#pragma once

#include "ComparedTexts.h"
#include "LineWriter.h"

namespace Tandor::Cli {

// Writes diff's context format: "*** A" and "--- B" header lines, then each hunk as a line of
// stars, "*** first,last ****" with text A's lines and "--- first,last ----" with text B's,
// marked "  " (same), "- " (deleted), "+ " (added) or "! " (changed). A side with no deleted
// or added line in the hunk prints its range only.
void writeContextFormat(LineWriter &writer, const ComparedTexts &texts);

} // namespace Tandor::Cli
