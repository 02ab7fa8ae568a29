#pragma once

#include "Options.h"

#include <ostream>

namespace Tandor::Cli {

// Compares the two operands the options name, as diff does: two files as compareFiles does; a
// folder and a file, that file against the one of its name in the folder; two folders (with -r)
// name by name, in bytewise order, each pair of files as compareFiles compares them, with the
// lines diff -r writes for the rest ("Only in", "Binary files", "File a/x is a fifo while ...").
// Returns diff's exit status, the worst of all the pairs'.
int compareOperands(const Options &options, std::ostream &out, std::ostream &err);

} // namespace Tandor::Cli
