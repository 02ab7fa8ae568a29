#include "NormalFormat.h"

#include <cstdint>

namespace {

// A 1-based line range: "7" for one line, "7,9" for several.
void writeRange(std::ostream &out, int32_t first, int32_t last)
{
    out << first + 1;
    if (last > first)
        out << ',' << last + 1;
}

void writeLines(std::ostream &out, const TextLines &text, int32_t first, int32_t last,
                const char *marker)
{
    const auto lastLine = static_cast<int32_t>(text.lines.size()) - 1;
    for (int32_t i = first; i <= last; ++i) {
        out << marker << text.lines[i] << '\n';
        if (i == lastLine && text.lastLineUnterminated)
            out << "\\ No newline at end of file\n";
    }
}

} // namespace

void writeNormalFormat(std::ostream &out, const TextLines &a, const TextLines &b,
                       const std::vector<Tandor::KestDiff::Difference> &diffs)
{
    for (const Tandor::KestDiff::Difference &d : diffs) {
        const bool deletes = d.DeletedCount() > 0;
        const bool adds = d.AddedCount() > 0;
        // An empty side's Start is the line before which the other side stands, so the line
        // after which it stands, 1-based, is that same number.
        if (deletes)
            writeRange(out, d.DeletedStart(), d.DeletedEnd());
        else
            out << d.DeletedStart();
        out << (deletes && adds ? 'c' : deletes ? 'd' : 'a');
        if (adds)
            writeRange(out, d.AddedStart(), d.AddedEnd());
        else
            out << d.AddedStart();
        out << '\n';
        writeLines(out, a, d.DeletedStart(), d.DeletedEnd(), "< ");
        if (deletes && adds)
            out << "---\n";
        writeLines(out, b, d.AddedStart(), d.AddedEnd(), "> ");
    }
}
