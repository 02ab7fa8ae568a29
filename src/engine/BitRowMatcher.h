#pragma once

#include "engine/MatchTypes.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace Tandor::KestDiff {

class RunControl;
class ThreadCrew;

// Finds the same chain as the threshold method from bit-parallel rows of the table of
// common-subsequence lengths (Hyyrö's form of the Allison-Dix recurrence): after A line i,
// bit j of the row is clear exactly when B index j is a threshold, that is, when the length
// for A lines up to i grows from B index j - 1 to j.
//
// Walking back from the last row recovers the threshold method's chain: take the highest
// threshold below the previous pair's B index; the pair's A index is the first row from which
// that threshold has stood without a break (a threshold never moves to another key while it
// stands). All rows are kept when they fit into the row budget. Otherwise only every s-th row
// is kept and the rows between two kept ones are recomputed during the walk; when those two
// kinds of rows still exceed the budget, the recomputation keeps every s-th row of its block
// in turn, and so on over as many levels as it takes (s being about the L-th root of the rows
// for L levels). Each level below the first costs one more pass over the rows.
//
// The walk reads only a few words of each row, about the chain's diagonal, so the finest of
// several levels keeps only a strip of each row: from the walk's diagonal, less a slack, to the
// last word the walk may read. With three levels or more, the pass of the level above the finest
// also keeps such strips of every row, about the diagonal the walk is expected at there, and the
// finest level's blocks need no pass of their own while the walk stays inside them. A walk that
// strays out of a strip has the block recomputed: from where the walk is, then with whole rows,
// and the slack grows. Every word kept is exact, so the chain is the same whatever is kept.
//
// Each row is computed only inside a band of diagonals; matches outside it are left out, so
// the rows are those of a table that is at most the true one. Every longest chain leaves at
// least |d| + |d - (m - n)| lines unpaired when it crosses diagonal d, so when the band holds
// every diagonal with that sum up to n + m - 2 * (length found), it holds every longest chain,
// the length found is the true one, and every table entry the walk reads is exact. Otherwise
// the band widens and the rows are computed again.
//
// Within the band, the forward pass also narrows the band as it goes, once for each group of
// rows (see narrowBand). A chain through column j of row i has left i + 1 - L(i, j) A lines
// and j + 1 - L(i, j) B lines unpaired; from there to diagonal d of a later row and on to the
// end it leaves at least |d - (j - i)| + |(m - n) - d| more. Diagonals where every chain would
// pass the band's width in all are left out from the group on. The kept rows and the walk use
// the windows of the forward pass.
//
// A run over many wide rows is split between threads (see RowThreading): each row is cut into
// parts, and each thread runs its part of every row once the thread on its left has passed it
// the carry out of its own part of that row. During the walk, the short blocks of the finest level
// are instead recomputed side by side, each whole block on one thread (column after column, to
// stay in the core's cache): the block the walk needs and the ones it will need next, as many as
// the threads and the row budget allow.
//
// Where the row step runs rows in flight (see updateRowsInFlight), a run over rows in place takes
// them sixteen at a time wherever nothing reads the rows between: no band narrowed, no parts cut
// anew, no row kept but the last and no strips kept.
class BitRowMatcher
{
public:
    // firstBand: the band width of the first pass, best a little above a lower bound on
    // n + m - 2 * (longest chain). rowBudget: bytes the kept rows may take; the levels of kept
    // rows are added until they fit (at most four, or until a level would keep every second row).
    // With a control, counts the rows computed and stops (throwing RunStopped) when asked.
    BitRowMatcher(std::span<const int32_t> idsA, std::span<const int32_t> idsB, int32_t idCount,
                  int64_t firstBand, std::size_t rowBudget, RunControl *control = nullptr);
    ~BitRowMatcher();

    // The chain, last pair first, as indices into the two sequences.
    std::vector<MatchedPair> run();

    int32_t passes() const { return m_passes; }
    int64_t band() const { return m_band; }
    // Words of all rows the last forward pass computed.
    int64_t forwardWords() const { return m_forwardWords; }
    // Levels of kept rows in the last pass: 1 when every row was kept.
    int32_t levels() const { return static_cast<int32_t>(m_levels.size()); }

private:
    struct Window
    {
        int32_t lo;
        int32_t hi;
    };

    // Rows kept for the walk back, coarsest level first. A level keeps, of the rows of one
    // block, those rows r with r + 1 a multiple of its spacing, each in its window up to word
    // upTo, the k-th kept row from words[at[k]] on. Level 0's block is all rows and the forward
    // pass fills it. The block of a finer level is one spacing of the level above; it is recomputed
    // during the walk from the row kept before it. The finest level keeps every row of its block.
    struct Level
    {
        int32_t spacing = 1;
        int32_t block = -1;
        int32_t upTo = -1;
        // The block's rows: firstRow and the rows after it.
        int32_t firstRow = 0;
        int32_t rows = 0;
        // The first word of a row kept: the finest level of several keeps only a strip of each
        // row, words keptFrom..upTo, about where the walk will read.
        int32_t keptFrom = 0;
        // The slack the strips were cut with (see m_stripSlack), and whether they were cut
        // about a diagonal the walk was expected at (during the pass of the level above, see
        // m_fromAbove, or ahead of the walk) rather than from where it was.
        int32_t slack = 0;
        bool guessed = false;
        // The finest level's block recomputed with whole rows, the walk having strayed out of
        // its strips.
        bool wholeRows = false;
        std::vector<uint64_t> words;
        std::vector<std::size_t> at;
    };

    // Where an id with many B indices starts in the last row's window (see m_cursors).
    struct Cursor
    {
        uint32_t sweep = 0;
        int32_t row = 0;
        int32_t at = 0;
    };

    // One run over rows first..last of a row held in place, each row in its window cut at word
    // upTo, keeping the rows of one level.
    struct Sweep
    {
        uint64_t *row;
        int32_t first;
        int32_t last;
        int32_t upTo;
        Level *level;
        int32_t parts;
        int32_t segmentRows;
        // Every row is kept, and computed in its place among the kept rows from the kept row
        // before (the first from the row held); the row held is left as it was.
        bool direct;
        // The forward pass narrows the band group by group; every run after it uses the bands it
        // set.
        bool narrowing;
        // The masks' scratch row, the cursors of part 0 (part p's follow at p * m_cursorSlots)
        // and the carries out of the parts.
        uint64_t *scratch;
        Cursor *cursors;
        uint8_t *carries;
        // One of several runs side by side, each on one thread, its parts run in turn on that
        // thread (one segment): it counts no rows (the walk counts a block's rows when it takes
        // the block) and ends early when asked to stop.
        bool aside;
        // The finest level's blocks whose strips the run keeps too (m_fromAbove), or none.
        Level *strips;
        // Runs of rows that nothing reads between their first and last are computed in flight
        // (see updateRowsInFlight), each row's mask in its own scratch row (m_flightScratch).
        bool inFlight;
    };

    // A row's mask (indexed by word) and the B indices scattered into a scratch row for it.
    struct RowMask
    {
        const uint64_t *words;
        const int32_t *scatterBegin;
        const int32_t *scatterEnd;
    };

    // The buffers of one block recomputed beside others: the row it starts from, and the
    // scratch row of its masks.
    struct AsideRows
    {
        std::vector<uint64_t> work;
        std::vector<uint64_t> scratch;
        std::vector<uint8_t> carries;
    };

    // How far one thread got in a split run: rows done. A cache line each.
    struct alignas(64) Progress
    {
        std::atomic<int32_t> rows{0};
    };

    std::size_t groupOf(int32_t i) const
    {
        return static_cast<std::size_t>(m_groupShift >= 0 ? i >> m_groupShift : i / m_groupRows);
    }
    Window windowOf(int32_t i) const;
    Window windowOf(int32_t i, int32_t upTo) const;
    bool forwardPass(int64_t band);
    void chooseLevels(std::size_t total, std::size_t widest);
    uint64_t updateWords(uint64_t *row, const uint64_t *from, int32_t i, int32_t lo, int32_t hi,
                         uint64_t carry, uint64_t *scratch, Cursor *cursors);
    RowMask maskOf(int32_t i, int32_t lo, int32_t hi, uint64_t *scratch, Cursor *cursors);
    static void clearMask(const RowMask &mask, uint64_t *scratch);
    bool fitsInFlight(const Sweep &sweep, int32_t r, int32_t from, int32_t to) const;
    bool runInFlight(const Sweep &sweep, int32_t part, int32_t r, int32_t from, int32_t to,
                     std::size_t kept);
    // Masks are read up to kMaskPad words beyond the words asked for when rows run in flight.
    static constexpr std::size_t kMaskPad = 4;
    uint64_t *denseMask(int32_t slot)
    {
        return m_denseMasks.data() + kMaskPad + static_cast<std::size_t>(slot) * m_words;
    }
    std::size_t flightStride() const { return static_cast<std::size_t>(m_words) + 2 * kMaskPad; }
    uint64_t *flightScratch(int32_t k)
    {
        return m_flightScratch.data() + kMaskPad + static_cast<std::size_t>(k) * flightStride();
    }
    int64_t prepareLevel(Level &level, int32_t first, int32_t last, int32_t upTo);
    void sweep(uint64_t *row, int32_t first, int32_t last, int32_t upTo, Level &level,
               bool direct = false, bool narrowing = false, Level *strips = nullptr);
    void prepareFromAbove(std::size_t k, int32_t first, int32_t last);
    void keepStrip(const Sweep &sweep, int32_t i, Window window, int32_t lo, int32_t hi);
    int32_t partsFor(int32_t rows, int64_t work) const;
    int32_t cutAt(const Sweep &sweep, int32_t r, int32_t part) const;
    void sweepPart(const Sweep &sweep, int32_t part);
    void narrowBand(const uint64_t *row, int32_t i);
    bool waitForNarrowing(int32_t group) const;
    bool waitUntil(const std::atomic<int32_t> &count, int32_t least) const;
    int64_t highColumnOf(int32_t i) const;
    int32_t waitFor(int32_t part, int32_t rows, int32_t enough) const;
    void abortSweep(int32_t parts);
    void stopWaiting(int32_t part) const;
    // Looks at the control once every so many rows of a pass over the rows' windows.
    void pollEvery(int32_t row) const;
    uint64_t rowWord(int32_t i, int32_t w);
    int32_t blockRows(std::size_t k) const;
    const uint64_t *keptRow(std::size_t k, int32_t i);
    bool takeAside(std::size_t k, int32_t block);
    static void giveBack(Level &level);
    void loadBlock(std::size_t k, int32_t block);
    bool loadBlocksAside(std::size_t k, int32_t block);
    int32_t parentBlock(std::size_t k, int32_t block) const;
    Window stripFrom(int32_t first) const;
    Window expectedStrip(int32_t first, int32_t last) const;
    void startRow(std::vector<uint64_t> &work, const uint64_t *before, Window from,
                  int32_t top) const;
    bool isThreshold(int32_t i, int32_t j);
    void rowDone(int64_t words)
    {
        if (m_control)
            countRow(words);
    }
    void countRow(int64_t words);
    int32_t highestThresholdBelow(int32_t i, int32_t jb);

    std::span<const int32_t> m_idsA;
    int32_t m_countA;
    int32_t m_countB;
    int32_t m_words;
    int64_t m_firstBand;
    std::size_t m_rowBudget;

    // B indices grouped by id, rising: those of id k are m_positions[m_start[k] .. m_start[k+1]).
    std::vector<int32_t> m_positions;
    std::vector<int32_t> m_start;
    // Ids that occur often get a ready mask of all their B indices; the others are scattered
    // into m_scratch for each row and cleared after it (the threads of a split run each in
    // their own part of the row).
    std::vector<int32_t> m_denseSlot;
    std::vector<uint64_t> m_denseMasks;
    std::vector<uint64_t> m_scratch;
    std::vector<uint64_t> m_flightScratch;
    // Ids scattered often (m_cursorSlot[id] >= 0) keep, for each part of a run, where their B
    // indices in the part's window of the last row began: part p's are
    // m_cursors[p * m_cursorSlots ..], valid while their sweep is the current one (m_sweeps
    // counts the runs started).
    std::vector<int32_t> m_cursorSlot;
    int32_t m_cursorSlots = 0;
    std::vector<Cursor> m_cursors;
    uint32_t m_sweeps = 0;

    // Band of the current pass, in diagonals j - i.
    int64_t m_lowDiagonal = 0;
    int64_t m_highDiagonal = 0;
    // The band of a group of rows, narrowed from the row before the group: its diagonals, and
    // the last column of the row before (the last column of a row never moves left).
    struct GroupBand
    {
        int64_t low;
        int64_t high;
        int64_t highStart;
    };
    int32_t m_groupRows = 1;
    // log2 of m_groupRows when it is a power of two (as it is but in tests), else -1: the group
    // of a row is looked up several times for every row.
    int32_t m_groupShift = 0;
    std::vector<GroupBand> m_groupBands;
    // Groups narrowed so far in a split forward pass.
    std::atomic<int32_t> m_narrowed{0};
    // Words left of m_frozenUpTo, in the forward pass's row, hold m_frozenCount thresholds.
    int32_t m_frozenUpTo = 0;
    int64_t m_frozenCount = 0;

    // The last row, complete. Words left of a row's window never change after it, so their
    // value for that row is their value here.
    std::vector<uint64_t> m_row;
    std::vector<Level> m_levels;
    // The last word the walk may still read: it only falls, and a word of a row depends on
    // words at or left of it only, so blocks are recomputed up to this word.
    int32_t m_walkUpTo = 0;
    std::vector<uint64_t> m_work;
    // Blocks of the finest level recomputed side by side at most (1: one block at a time), the
    // blocks recomputed ahead of the walk and not taken yet (block -1: none), and the buffers of
    // each run side by side.
    int32_t m_asideBlocks = 1;
    // The walk's diagonal (the column it looks at less its row), the words a strip of the
    // finest level keeps left of that diagonal (see Level::keptFrom), and whether the block
    // being loaded keeps whole rows instead.
    int64_t m_walkDiagonal = 0;
    int32_t m_walkRow = 0;
    int32_t m_stripSlack = 1;
    // The finest level's blocks of the block loaded at the level above it, a strip of each of
    // their rows kept as that block was recomputed (rows the walk then need not recompute
    // unless it strays from the strips), and the slack on each side of guessed strips.
    std::vector<Level> m_fromAbove;
    int32_t m_aboveSlack = 1;
    // The first and the most slack of either kind, and whether the walk strayed out of a strip
    // cut during the pass above since the last such pass.
    int32_t m_aboveSlackFirst = 1;
    int32_t m_aboveSlackMost = 1;
    int32_t m_stripSlackMost = 1;
    bool m_aboveStrayed = false;
    bool m_wholeRows = false;
    std::vector<Level> m_ahead;
    std::vector<AsideRows> m_aside;
    std::atomic<bool> m_asideStopped{false};

    // Threads of split runs, started with the first one; their progress, and the carries out
    // of each part of each row but the last part.
    std::unique_ptr<ThreadCrew> m_crew;
    std::vector<Progress> m_progress;
    std::vector<uint8_t> m_carries;
    std::atomic<bool> m_aborted{false};

    RunControl *m_control;
    // Rows and words computed since the control was last told. The first part writes them
    // every row while the other parts read the members around them every row: a cache line of
    // their own keeps the parts from taking that line from each other.
    struct alignas(64) Uncounted
    {
        int64_t rows = 0;
        int64_t words = 0;
    };
    Uncounted m_uncounted;

    int32_t m_length = 0;
    int32_t m_passes = 0;
    int64_t m_band = 0;
    int64_t m_forwardWords = 0;
};

} // namespace Tandor::KestDiff
