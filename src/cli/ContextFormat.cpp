#include "ContextFormat.h"

#include <cstdint>
#include <string>

namespace Tandor::Cli {

namespace {

// "first,last" (1-based), one number for one line; an empty range names the line before it.
std::string range(int32_t first, int32_t last)
{
    if (last <= first)
        return std::to_string(last + 1);
    return std::to_string(first + 1) + ',' + std::to_string(last + 1);
}

struct Side
{
    const TextLines &text;
    int32_t first;
    int32_t last;
    std::string_view onlyMark; // a change with lines on this side only
    LineWriter::ColorRole color;
};

// The lines of one side, each marked by the change covering it. start and count give the
// change's lines on this side, other its lines on the other side.
template<typename Start, typename Count, typename OtherCount>
void writeSide(LineWriter &writer, const ComparedTexts &texts, const Hunk &hunk, const Side &side,
               Start start, Count count, OtherCount otherCount)
{
    std::size_t next = hunk.firstChange;
    for (int32_t i = side.first; i <= side.last; ++i) {
        // Skip the changes that end before line i.
        while (next < hunk.endChange &&
               start(texts.changes[next]) + count(texts.changes[next]) <= i)
            ++next;
        std::string_view mark = "  ";
        if (next < hunk.endChange && start(texts.changes[next]) <= i)
            mark = otherCount(texts.changes[next]) > 0 ? "! " : side.onlyMark;
        writer.line(mark, side.text, std::size_t(i), side.color);
    }
}

} // namespace

void writeContextFormat(LineWriter &writer, const ComparedTexts &texts)
{
    if (texts.hunks.empty())
        return;
    using Change = KestDiff::Difference;
    const auto deletedStart = [](const Change &d) { return d.DeletedStart(); };
    const auto deletedCount = [](const Change &d) { return d.DeletedCount(); };
    const auto addedStart = [](const Change &d) { return d.AddedStart(); };
    const auto addedCount = [](const Change &d) { return d.AddedCount(); };
    writer.header("*** " + texts.labelA, LineWriter::kHeaderColor);
    writer.header("--- " + texts.labelB, LineWriter::kHeaderColor);
    for (std::size_t h = 0; h < texts.hunks.size(); ++h) {
        const Hunk &hunk = texts.hunks[h];
        writer.header("***************" + std::string(texts.functionOf(h)));
        writer.header("*** " + range(hunk.first0, hunk.last0) + " ****",
                      LineWriter::kLineNumberColor);
        if (hunk.deletes) {
            const Side side{texts.a, hunk.first0, hunk.last0, "- ", LineWriter::kDeleteColor};
            writeSide(writer, texts, hunk, side, deletedStart, deletedCount, addedCount);
        }
        writer.header("--- " + range(hunk.first1, hunk.last1) + " ----",
                      LineWriter::kLineNumberColor);
        if (hunk.inserts) {
            const Side side{texts.b, hunk.first1, hunk.last1, "+ ", LineWriter::kAddColor};
            writeSide(writer, texts, hunk, side, addedStart, addedCount, deletedCount);
        }
    }
}

} // namespace Tandor::Cli
