/*
 * Prints each hunk by walking both texts with one cursor per side, taking context up to the next
 * change and then that change whole. Hunks hold 0-based inclusive ranges, which range() turns into
 * 1-based headers. A hunk's changes must be in ascending order, since the cursors only move
 * forward.
 */
#include "UnifiedFormat.h"

#include <cstdint>
#include <string>

namespace Tandor::Cli {

namespace {

// "first,count" (1-based), "first" for one line; an empty range names the line before it,
// as "line,0", which is what patch expects for additions to an empty file.
std::string range(int32_t first, int32_t last)
{
    // First 5 and last 4 give "5,0"; at the very start, first 0 and last -1 give "0,0".
    if (last < first)
        return std::to_string(last + 1) + ",0";
    if (last == first)
        return std::to_string(first + 1);
    return std::to_string(first + 1) + ',' + std::to_string(last - first + 1);
}

} // namespace

void writeUnifiedFormat(LineWriter &writer, const ComparedTexts &texts)
{
    // Without hunks, not even the two file headers are printed.
    if (texts.hunks.empty())
        return;
    writer.header("--- " + texts.labelA, LineWriter::kHeaderColor);
    writer.header("+++ " + texts.labelB, LineWriter::kHeaderColor);
    for (std::size_t h = 0; h < texts.hunks.size(); ++h) {
        const Hunk &hunk = texts.hunks[h];
        writer.header("@@ -" + range(hunk.first0, hunk.last0) + " +" +
                          range(hunk.first1, hunk.last1) + " @@",
                      LineWriter::kLineNumberColor, texts.functionOf(h));
        int32_t i = hunk.first0;
        int32_t j = hunk.first1;
        std::size_t next = hunk.firstChange;
        while (i <= hunk.last0 || j <= hunk.last1) {
            // The endChange test comes first, so that changes[next] is not read past this hunk's
            // changes.
            if (next == hunk.endChange || i < texts.changes[next].DeletedStart()) {
                writer.line(" ", texts.a, std::size_t(i));
                ++i;
                ++j;
                continue;
            }
            const KestDiff::Difference &d = texts.changes[next++];
            for (int32_t k = 0; k < d.DeletedCount(); ++k)
                writer.line("-", texts.a, std::size_t(i++), LineWriter::kDeleteColor);
            for (int32_t k = 0; k < d.AddedCount(); ++k)
                writer.line("+", texts.b, std::size_t(j++), LineWriter::kAddColor);
        }
    }
}

} // namespace Tandor::Cli
