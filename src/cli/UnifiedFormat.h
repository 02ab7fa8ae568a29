#pragma once

#include "ComparedTexts.h"
#include "LineWriter.h"

namespace Tandor::Cli {

// Writes diff's unified format: "--- A" and "+++ B" header lines, then each hunk as
// "@@ -first,count +first,count @@" followed by its lines marked ' ', '-' or '+'. Context lines
// are printed from text A.
void writeUnifiedFormat(LineWriter &writer, const ComparedTexts &texts);

} // namespace Tandor::Cli
