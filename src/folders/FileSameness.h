#pragma once

#include "EntryState.h"
#include "engine/LineRules.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

namespace Tandor::Folders {

// Whether two regular files hold the same contents, and why not when they could not be read.
struct FileVerdict
{
    State state = State::Pending; // Same, Different or Error (Pending: stopped)
    std::array<int32_t, 2> errors = {0, 0};
};

// Compares two regular files of equal size block by block, stopping at the first difference
// (files that turn out of different lengths differ). Under line rules that do anything, a text
// pair (no NUL in either's first block) is read whole and compared line by line by the engine
// under them, whatever the sizes; binary files are compared by bytes. `stop` is looked at
// between blocks.
FileVerdict compareFileContents(const std::string &pathA, const std::string &pathB,
                                const KestDiff::LineRules &rules, const std::atomic<bool> &stop);

// Whether two texts are the same under the rules, as diff judges with its ignore options.
bool sameTextUnderRules(std::string_view a, std::string_view b, const KestDiff::LineRules &rules);

} // namespace Tandor::Folders
