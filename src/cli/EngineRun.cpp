#include "EngineRun.h"

#include "engine/Diff.h"

namespace Tandor::Cli {

namespace {

const char *pathName(KestDiff::MatchPath path)
{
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
    KestDiff::Diff diff(a, b, rules, KestDiff::CodeUnit::Byte);
    std::vector<KestDiff::Difference> changes = diff.Calculate();
    if (stats) {
        const KestDiff::MatchStats &s = diff.matchStats();
        err << "kestdiff: lines=" << a.size() << '/' << b.size() << " middle=" << s.middleA << '/'
            << s.middleB << " shared=" << s.sharedA << '/' << s.sharedB << " pairs=" << s.pairs
            << " path=" << pathName(s.path) << " passes=" << s.passes << " band=" << s.band
            << " levels=" << s.levels << " blocks=" << s.blocks << '\n';
    }
    return changes;
}

} // namespace Tandor::Cli
