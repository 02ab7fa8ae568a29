#pragma once

#include "ComparedTexts.h"
#include "LineWriter.h"

#include <cstdint>

namespace Tandor::Cli {

// How -y lays out its two columns.
struct SideBySideLayout
{
    int64_t width = 130; // output columns in all
    int64_t tabSize = 8;
    bool expandTabs = false;          // spaces in place of tabs, in the text and between columns
    bool leftColumn = false;          // common lines in the left column only, marked "("
    bool suppressCommonLines = false; // no common lines at all

    // Where the columns stand, as diff works them out: the right column starts at a tab stop
    // near the middle, each column is as wide as the gutter of at least three columns leaves.
    int64_t halfWidth() const;
    int64_t rightColumnStart() const;
};

// diff's side by side format: A's lines on the left, B's on the right, and in the gutter " " for
// common lines, "|" for changed ones ("\" when only A's line lacks a line end, "/" when only B's
// does), "<" and ">" for lines of one side, "(" and ")" for lines of one side in an ignored change
// (and for common lines with leftColumn). Lines too wide for their column are cut, counting
// columns as a terminal would: tab stops, a CR back to the column's start, a backspace one back,
// printable ASCII one column and every other byte none (bytes, not characters, as in the C
// locale). Every line of both texts is shown unless suppressCommonLines is set.
void writeSideBySideFormat(LineWriter &writer, const ComparedTexts &texts,
                           const SideBySideLayout &layout);

} // namespace Tandor::Cli
