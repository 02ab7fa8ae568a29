#pragma once

#include "engine/MatchTypes.h"

#include <cstdint>
#include <span>
#include <vector>

namespace KestDiff {

// Finds the same chain as the threshold method from bit-parallel rows of the table of
// common-subsequence lengths (Hyyrö's form of the Allison-Dix recurrence): after A line i,
// bit j of the row is clear exactly when B index j is a threshold, that is, when the length
// for A lines up to i grows from B index j - 1 to j.
//
// Walking back from the last row recovers the threshold method's chain: take the highest
// threshold below the previous pair's B index; the pair's A index is the first row from which
// that threshold has stood without a break (a threshold never moves to another key while it
// stands). The rows are kept at checkpoints and recomputed between them during the walk,
// unless all of them fit into the row budget.
//
// Each row is computed only inside a band of diagonals; matches outside it are left out, so
// the rows are those of a table that is at most the true one. Every longest chain leaves at
// least |d| + |d - (m - n)| lines unpaired when it crosses diagonal d, so when the band holds
// every diagonal with that sum up to n + m - 2 * (length found), it holds every longest chain,
// the length found is the true one, and every table entry the walk reads is exact. Otherwise
// the band widens and the rows are computed again.
class BitRowMatcher
{
public:
    // firstBand: the band width of the first pass, best a little above a lower bound on
    // n + m - 2 * (longest chain). rowBudget: bytes the kept rows may take before checkpoints
    // are used instead.
    BitRowMatcher(std::span<const int32_t> idsA, std::span<const int32_t> idsB, int32_t idCount,
                  int64_t firstBand, std::size_t rowBudget);

    // The chain, last pair first, as indices into the two sequences.
    std::vector<MatchedPair> run();

    int32_t passes() const { return passes_; }
    int64_t band() const { return band_; }

private:
    struct Window
    {
        int32_t lo;
        int32_t hi;
    };

    Window windowOf(int32_t i) const;
    bool forwardPass(int64_t band);
    void updateRow(uint64_t *row, int32_t i, Window window);
    uint64_t rowWord(int32_t i, int32_t w);
    void loadSegment(int32_t segment);
    bool isThreshold(int32_t i, int32_t j);
    int32_t highestThresholdBelow(int32_t i, int32_t jb);

    std::span<const int32_t> idsA_;
    int32_t n_;
    int32_t m_;
    int32_t words_;
    int64_t firstBand_;
    std::size_t rowBudget_;

    // B indices grouped by id, rising: those of id k are positions_[start_[k] .. start_[k+1]).
    std::vector<int32_t> positions_;
    std::vector<int32_t> start_;
    // Ids that occur often get a ready mask of all their B indices; the others are scattered
    // into scratch_ for each row and cleared after it.
    std::vector<int32_t> denseSlot_;
    std::vector<uint64_t> denseMasks_;
    std::vector<uint64_t> scratch_;

    // Band of the current pass, in diagonals j - i.
    int64_t lowDiagonal_ = 0;
    int64_t highDiagonal_ = 0;

    // The last row, complete. Words left of a row's window never change after it, so their
    // value for that row is their value here.
    std::vector<uint64_t> row_;
    // Kept windows: every row's (keepAll_), or one row before each segment of
    // segmentRows_ rows (checkpoint s holds row s * segmentRows_ - 1).
    bool keepAll_ = false;
    int32_t segmentRows_ = 0;
    std::vector<uint64_t> kept_;
    std::vector<std::size_t> keptAt_;
    // Rows of the segment recomputed for the walk back.
    int32_t loadedSegment_ = -1;
    // The last word the walk may still read, and the last word recomputed for the segment.
    int32_t walkUpTo_ = 0;
    int32_t loadedUpTo_ = -1;
    std::vector<uint64_t> segment_;
    std::vector<std::size_t> segmentAt_;
    std::vector<uint64_t> work_;

    int32_t length_ = 0;
    int32_t passes_ = 0;
    int64_t band_ = 0;
};

} // namespace KestDiff
