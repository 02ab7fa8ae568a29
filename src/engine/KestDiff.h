#pragma once

#include "engine/Diff.h"
#include "engine/Difference.h"
#include "engine/LineRules.h"
#include "engine/RunControl.h"
#include "engine/RunError.h"
#include "engine/RunStopped.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Tandor::KestDiff {

// The differences between text A and text B as an ordered list of records; lines match only
// when their bytes are identical. An empty list means the texts are equal line for line.
std::vector<Difference> FindDifferences(const std::vector<std::string> &a,
                                        const std::vector<std::string> &b);
std::vector<Difference> FindDifferences(const std::vector<std::string_view> &a,
                                        const std::vector<std::string_view> &b);

// The same, stoppable and with its progress counted in control (see RunControl); meant for a
// worker thread. Empty when the control's stop token stopped the run.
std::optional<std::vector<Difference>> FindDifferences(const std::vector<std::string> &a,
                                                       const std::vector<std::string> &b,
                                                       RunControl &control);
std::optional<std::vector<Difference>> FindDifferences(const std::vector<std::string_view> &a,
                                                       const std::vector<std::string_view> &b,
                                                       RunControl &control);

// The same with lines compared under the rules, read in `unit`s: lines match exactly when their
// keys (LineKeys) are equal, but no key is made. ignoreBlankLines is left to the caller
// (blankChanges).
std::vector<Difference> FindDifferences(const std::vector<std::string_view> &a,
                                        const std::vector<std::string_view> &b,
                                        const LineRules &rules, CodeUnit unit);
std::optional<std::vector<Difference>> FindDifferences(const std::vector<std::string_view> &a,
                                                       const std::vector<std::string_view> &b,
                                                       const LineRules &rules, CodeUnit unit,
                                                       RunControl &control);

// Runs the comparison and throws RunError unless the result equals expected, record by record.
void runDiff(const std::vector<std::string> &a, const std::vector<std::string> &b,
             const std::vector<Difference> &expected);
void runDiff(Diff &diff, const std::vector<Difference> &expected);

} // namespace Tandor::KestDiff
