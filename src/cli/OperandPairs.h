#pragma once

#include "Options.h"

#include <ostream>

namespace Tandor::Cli {

// --from-file F: compares F with each operand in turn; --to-file T: each operand with T. Returns
// the worst status of the comparisons (kSame when there are no operands). Standard input is read
// by the first comparison that names it; a later one that names it again finds it closed, as
// diff's does.
int compareWithEachOperand(const Options &options, std::ostream &out, std::ostream &err);

} // namespace Tandor::Cli
