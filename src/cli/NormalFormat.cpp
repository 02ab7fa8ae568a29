#include "NormalFormat.h"

#include <cstdint>
#include <string>

namespace Tandor::Cli {

namespace {

// A 1-based line range: "7" for one line, "7,9" for several.
std::string range(int32_t first, int32_t last)
{
    std::string text = std::to_string(first + 1);
    if (last > first)
        text += ',' + std::to_string(last + 1);
    return text;
}

} // namespace

void writeNormalFormat(LineWriter &writer, const ComparedTexts &texts)
{
    for (const Hunk &hunk : texts.hunks) {
        const KestDiff::Difference &d = texts.changes[hunk.firstChange];
        const bool deletes = d.DeletedCount() > 0;
        const bool adds = d.AddedCount() > 0;
        // An empty side's Start is the line before which the other side stands, so the line
        // after which it stands, 1-based, is that same number.
        std::string header =
            deletes ? range(d.DeletedStart(), d.DeletedEnd()) : std::to_string(d.DeletedStart());
        header += deletes && adds ? 'c' : deletes ? 'd' : 'a';
        header += adds ? range(d.AddedStart(), d.AddedEnd()) : std::to_string(d.AddedStart());
        writer.header(header, LineWriter::kLineNumberColor);
        for (int32_t i = d.DeletedStart(); i <= d.DeletedEnd(); ++i)
            writer.line("< ", texts.a, std::size_t(i), LineWriter::kDeleteColor);
        if (deletes && adds)
            writer.header("---");
        for (int32_t j = d.AddedStart(); j <= d.AddedEnd(); ++j)
            writer.line("> ", texts.b, std::size_t(j), LineWriter::kAddColor);
    }
}

} // namespace Tandor::Cli
