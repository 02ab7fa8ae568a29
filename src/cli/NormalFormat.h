#pragma once

#include "TextLines.h"
#include "engine/Difference.h"

#include <ostream>
#include <vector>

// Writes records in the normal output format of diff ("3a4,5", "8,9c9,11", "< line", "---",
// "> line", "\ No newline at end of file"), which patch applies to text A to give text B.
void writeNormalFormat(std::ostream &out, const TextLines &a, const TextLines &b,
                       const std::vector<Tandor::KestDiff::Difference> &diffs);
