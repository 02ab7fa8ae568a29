#pragma once

#include "Options.h"

namespace Tandor::Cli {

// When the operands are the seven git passes to an external diff (path old-file old-hex
// old-mode new-file new-hex new-mode) or the nine it passes for a rename (new-path and a
// description follow), turns them into the two files, labelled a/PATH and b/PATH (/dev/null
// for a side that does not exist), and chooses the unified format unless another was asked
// for. Returns whether it did.
bool takeGitArguments(Options &options);

} // namespace Tandor::Cli
