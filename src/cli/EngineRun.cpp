#include "EngineRun.h"

#include "engine/Diff.h"

namespace Tandor::Cli {

namespace {

const char *pathName(KestDiff::MatchPath path)
{
    // Automatic leaves the switch and is reported as "none".
    switch (path) {
    case KestDiff::MatchPath::Thresholds: return "thresholds";
    case KestDiff::MatchPath::BitRows: return "bitrows";
    case KestDiff::MatchPath::Automatic: break;
    }
    return "none";
}

} // namespace

std::vector<KestDiff::Difference> runEngine(const std::vector<std::string_view> &a,
                                            const std::vector<std::string_view> &b,
                                            const KestDiff::LineRules &rules, bool stats,
                                            std::ostream &err)
{
    return runEngine(a, b, rules, stats, err, 0, a.size(), b.size());
}

std::vector<KestDiff::Difference> runEngine(const std::vector<std::string_view> &a,
                                            const std::vector<std::string_view> &b,
                                            const KestDiff::LineRules &rules, bool stats,
                                            std::ostream &err, std::size_t first,
                                            std::size_t wholeA, std::size_t wholeB)
{
    KestDiff::Diff diff(a, b, rules, KestDiff::CodeUnit::Byte);
    std::vector<KestDiff::Difference> changes = diff.Calculate();
    if (stats) {
        // Read after Calculate, so that the figures belong to the run just made. Only the lines=
        // pair comes from the caller; the others describe the arrays the engine was given.
        const KestDiff::MatchStats &s = diff.matchStats();
        err << "kestdiff: lines=" << wholeA << '/' << wholeB << " middle=" << s.middleA << '/'
            << s.middleB << " shared=" << s.sharedA << '/' << s.sharedB << " pairs=" << s.pairs
            << " path=" << pathName(s.path) << " passes=" << s.passes << " band=" << s.band
            << " levels=" << s.levels << " blocks=" << s.blocks << '\n';
    }
    if (first == 0)
        return changes;
    const auto shifted = [first](int32_t line) { return line < 0 ? line : line + int32_t(first); };
    for (KestDiff::Difference &d : changes) {
        // An empty side's start is a line too.
        d = KestDiff::Difference(d.DeletedStart() + int32_t(first), shifted(d.DeletedEnd()),
                                 d.AddedStart() + int32_t(first), shifted(d.AddedEnd()));
    }
    return changes;
}

} // namespace Tandor::Cli
