#pragma once

#include <cstdint>

namespace Tandor::KestDiff {

// How the matcher finds the chain of pairs in the middle section. Both ways give the same
// pairs; they differ only in cost.
enum class MatchPath {
    // Chosen from the number of candidate pairs and the sizes of the middle section.
    Automatic,
    // Threshold table with link records: cheap when few lines repeat.
    Thresholds,
    // Bit-parallel rows of the common-subsequence table, restricted to a band of diagonals
    // that widens until it provably holds every longest chain.
    BitRows,
};

// What one run of the matcher saw and did.
struct MatchStats
{
    // Lines between the common prefix and suffix, in A and in B.
    int32_t middleA = 0;
    int32_t middleB = 0;
    // Lines of the middle whose text occurs in the other middle too; the rest never pair.
    int32_t sharedA = 0;
    int32_t sharedB = 0;
    // Pairs (A line, B line) of equal text in the middle.
    int64_t pairs = 0;
    // The path that ran: Thresholds or BitRows (Automatic when the middle was empty).
    MatchPath path = MatchPath::Automatic;
    // Blocks of the middle matched each on its own (they share no line text); the figures
    // below are the biggest block's.
    int32_t blocks = 0;
    // Bit rows only: forward passes over the rows, the band width (in diagonals) of the last,
    // and its levels of kept rows (1: every row kept; each further level is one more pass
    // during the walk back).
    int32_t passes = 0;
    int64_t band = 0;
    int32_t levels = 0;
};

// One matched pair of line indices.
struct MatchedPair
{
    int32_t a;
    int32_t b;
};

} // namespace Tandor::KestDiff
