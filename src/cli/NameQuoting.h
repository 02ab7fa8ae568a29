#pragma once

#include <string>
#include <string_view>

namespace Tandor::Cli {

// A file name as diff writes it in headers (the "diff -r" line, "---" and "+++"): as it is,
// unless it holds a space, a '"', a '\\', a control character or a byte beyond ASCII; then in
// double quotes with C escapes. Example: `a/x y` gives `"a/x y"`, `a/é` gives `"a/\303\251"`.
std::string quotedName(std::string_view name);

// An argument as diff repeats the options in its "diff -r" lines: as it is unless the shell
// would read it otherwise, then in single quotes (or double quotes around a single quote).
// Example: `-x` and `*.o` give `-x` and `'*.o'`.
std::string shellQuoted(std::string_view argument);

} // namespace Tandor::Cli
