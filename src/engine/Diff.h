#pragma once

#include "engine/Difference.h"
#include "engine/LineRules.h"
#include "engine/MatchTypes.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Tandor::KestDiff {

class MiddleSection;
class RunControl;

// Finds a longest common subsequence of two arrays of lines and turns it into the list of
// Difference records. The common prefix and suffix are stripped; the chain of the middle is the
// one the threshold method of Hunt and Szymanski finds, computed either by that method or from
// bit-parallel rows, whichever is cheaper for the input (both give the same pairs). Lines are
// compared as byte strings, or under line rules (-i, -b, -w) read in a given code unit: then
// lines match exactly when their keys (LineKeys) would, though no key is made. One object
// serves one comparison: construct it, call Calculate once.
class Diff
{
public:
    // Index value that stands for "no value" in the matches array and in link keys.
    static constexpr int32_t kNone = -1;

    // The arrays are held by reference and must outlive the object. With a control (which must
    // outlive the object too), the run counts its progress there and Calculate throws
    // RunStopped when the control's stop token asks to stop.
    Diff(const std::vector<std::string_view> &a, const std::vector<std::string_view> &b,
         bool caseSense, RunControl *control = nullptr);
    // Keeps views of the strings; the arrays must outlive the object.
    Diff(const std::vector<std::string> &a, const std::vector<std::string> &b, bool caseSense,
         RunControl *control = nullptr);
    // Lines compared under the rules (ignoreBlankLines plays no part here: see blankChanges).
    Diff(const std::vector<std::string_view> &a, const std::vector<std::string_view> &b,
         const LineRules &rules, CodeUnit unit, RunControl *control = nullptr);
    virtual ~Diff() = default;

    Diff(const Diff &) = delete;
    Diff &operator=(const Diff &) = delete;

    // Runs the comparison and returns the records, ordered by position in both texts. Throws
    // RunStopped when stopped through the control.
    virtual std::vector<Difference> Calculate();

    // Element i is the B index paired with A line i, or kNone. The array ends at the last
    // paired A line and is empty when no line pairs. Public so the pairing can be inspected.
    std::vector<int32_t> getLongestCommonSubsequences();

    // Forces one way of matching the middle section (tests and measurements); the default
    // chooses by cost. Call before Calculate.
    void setMatchPath(MatchPath path) { m_matchPath = path; }
    // Bytes the bit rows may keep for the walk back, in place of half the texts' size
    // (tests and measurements: a tiny budget makes small inputs use several levels of kept
    // rows). Call before Calculate.
    void setRowBudget(std::size_t bytes) { m_rowBudget = bytes; }
    // Kept lines of both texts a block of the middle must have before it is matched on its own
    // (tests and measurements: 1 parts the middle wherever it can be). Call before Calculate.
    void setBlockLines(int64_t lines) { m_blockLines = lines; }
    // What the last matching did.
    const MatchStats &matchStats() const { return m_stats; }

protected:
    // Optional hooks consulted when one text runs out before the other; the defaults stand
    // for "not supplied".
    virtual bool CallFinishedA() { return false; }
    virtual void FinishedA(int32_t /*lastA*/) {}
    virtual bool CallFinishedB() { return false; }
    virtual void FinishedB(int32_t /*lastB*/) {}

private:
    // The chain of pairs in the middle, last pair first, as line indices of the texts; the
    // matcher's figures go into stats. The bit rows may keep keptRowBytes bytes of rows.
    std::vector<MatchedPair> matchChain(const MiddleSection &middle, std::size_t keptRowBytes,
                                        MatchStats &stats) const;
    void traverseSequences();
    void onANotB(int32_t ai, int32_t bi);
    void onBNotA(int32_t ai, int32_t bi);
    void onMatch(int32_t ai, int32_t bi);

    std::vector<std::string_view> m_ownViewsA;
    std::vector<std::string_view> m_ownViewsB;
    std::span<const std::string_view> a;
    std::span<const std::string_view> b;
    std::vector<Difference> diffs;
    Difference pending;
    bool hasPending = false;
    LineRules m_rules;
    CodeUnit m_unit = CodeUnit::Byte;
    MatchPath m_matchPath = MatchPath::Automatic;
    std::optional<std::size_t> m_rowBudget;
    // Blocks of fewer lines than this are not worth a matcher of their own: the thread crew and
    // per-id tables cost more than the narrower band saves.
    int64_t m_blockLines = int64_t{1} << 16;
    MatchStats m_stats;
    RunControl *m_control;
};

} // namespace Tandor::KestDiff
