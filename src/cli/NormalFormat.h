#pragma once

#include "ComparedTexts.h"
#include "LineWriter.h"

namespace Tandor::Cli {

// Writes diff's normal format ("3a4,5", "8,9c9,11", "< line", "---", "> line"), which patch
// applies to text A to give text B. The hunks must be grouped without context.
void writeNormalFormat(LineWriter &writer, const ComparedTexts &texts);

} // namespace Tandor::Cli
