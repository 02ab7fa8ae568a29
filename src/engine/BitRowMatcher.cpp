#include "engine/BitRowMatcher.h"

#include "engine/RowThreads.h"
#include "engine/RowUpdate.h"
#include "engine/RunControl.h"
#include "engine/ThreadCrew.h"

#include <immintrin.h>

#include <algorithm>
#include <array>
#include <bit>
#include <chrono>
#include <climits>
#include <thread>

namespace Tandor::KestDiff {

namespace {

constexpr uint64_t kAllSet = ~uint64_t{0};
// Columns added on each side of the band, so the walk's look at the row above a pair and
// beside it stays inside the computed window.
constexpr int64_t kMargin = 2;

// Each level past the first costs a pass over the rows during the walk. Four levels keep about
// 4 * n^(1/4) rows of at most m / 64 words: more than the budget only when the lines average
// fewer bytes than n^(1/4), and then the texts' per-line arrays outweigh the rows anyway.
constexpr int32_t kMostLevels = 4;

// Word steps between two looks at the run's control: well under a millisecond. Each row counts
// a few words more than it has, for its fixed cost.
constexpr int64_t kWordsPerPoll = 1 << 18;
constexpr int64_t kWordsPerRowStart = 8;
// Rows (of the walk back, or of the passes over every row's window) between two looks at the
// control, and the most words of kept rows made ready at a time (2 MB, whose first touch costs a
// few milliseconds of page faults).
constexpr int32_t kRowsPerPoll = 1 << 14;
constexpr std::size_t kWordsPerGrowth = std::size_t{1} << 18;

// A thread that has caught up with the one on its left waits until that one is this many rows
// ahead (some tens of microseconds of work on wide rows), looking at its progress this often
// before napping, then napping this long between looks.
constexpr int32_t kLead = 64;
constexpr int32_t kSpins = 64;
constexpr std::chrono::microseconds kNap{50};

// Ids with this many B indices or more keep, for each part of a run, where their indices in the
// last row's window began: the window moves right a little from row to row, so the next row's
// start is found from there in a few steps rather than by a bisection over all of them.
constexpr int32_t kCursorFrom = 32;

// A block recomputed on one thread is taken in columns as wide as this many parts of a split
// run, all its rows one column after the other, so that the column's words of the row and of the
// masks stay in the core's cache.
constexpr int32_t kPartsPerColumn = 4;

// All-ones words, the row before beyond its window.
constexpr int32_t kOnesWords = 8;
constexpr std::array<uint64_t, kOnesWords> kOnes = {kAllSet, kAllSet, kAllSet, kAllSet,
                                                    kAllSet, kAllSet, kAllSet, kAllSet};

// Whether base to the given power reaches n.
bool powerReaches(int64_t base, int32_t power, int64_t n)
{
    int64_t value = 1;
    for (int32_t k = 0; k < power && value < n; ++k)
        value *= base;
    return value >= n;
}

// The smallest s with s to the given power at least n, by bisection in whole numbers (a
// floating-point root would pull in the maths library for this one call).
int32_t rootAbove(int32_t n, int32_t power)
{
    int64_t low = 1;
    int64_t high = std::max<int64_t>(1, n);
    while (low < high) {
        const int64_t middle = low + (high - low) / 2;
        if (powerReaches(middle, power, n))
            high = middle;
        else
            low = middle + 1;
    }
    return static_cast<int32_t>(low);
}

// The first of the rising values first..last that is at least `value`, looked for from `near`:
// back by bisection when it lies before, else forward in steps that double.
const int32_t *seek(const int32_t *first, const int32_t *near, const int32_t *last, int32_t value)
{
    if (near != first && near[-1] >= value)
        return std::lower_bound(first, near, value);
    if (near == last || *near >= value)
        return near;
    std::ptrdiff_t step = 1;
    while (step < last - near && near[step] < value) {
        near += step;
        step *= 2;
    }
    return std::lower_bound(near + 1, step < last - near ? near + step + 1 : last, value);
}

} // namespace

BitRowMatcher::BitRowMatcher(std::span<const int32_t> idsA, std::span<const int32_t> idsB,
                             int32_t idCount, int64_t firstBand, std::size_t rowBudget,
                             RunControl *control)
    : m_idsA(idsA)
    , m_countA(static_cast<int32_t>(idsA.size()))
    , m_countB(static_cast<int32_t>(idsB.size()))
    , m_words((m_countB + 63) / 64)
    , m_firstBand(firstBand)
    , m_rowBudget(rowBudget)
    , m_start(static_cast<std::size_t>(idCount) + 1, 0)
    , m_denseSlot(static_cast<std::size_t>(idCount), -1)
    , m_scratch(static_cast<std::size_t>(m_words), 0)
    , m_cursorSlot(static_cast<std::size_t>(idCount), -1)
    , m_control(control)
{
    for (const int32_t id : idsB)
        ++m_start[id + 1];
    for (std::size_t k = 1; k < m_start.size(); ++k)
        m_start[k] += m_start[k - 1];
    m_positions.resize(idsB.size());
    std::vector<int32_t> fill(m_start.begin(), m_start.end() - 1);
    for (std::size_t j = 0; j < idsB.size(); ++j) {
        m_positions[fill[idsB[j]]++] = static_cast<int32_t>(j);
        pollEvery(static_cast<int32_t>(j));
    }

    // An id with at least half a row's words of B indices would cost more to scatter than to
    // keep; there are at most 2 * m / m_words <= 128 such ids.
    const int32_t denseFrom = std::max(64, m_words / 2);
    int32_t slots = 0;
    for (int32_t id = 0; id < idCount; ++id) {
        if (m_start[id + 1] - m_start[id] >= denseFrom)
            m_denseSlot[id] = slots++;
    }
    m_denseMasks.assign(static_cast<std::size_t>(slots) * m_words + 2 * kMaskPad, 0);
    for (int32_t id = 0; id < idCount; ++id) {
        if (m_denseSlot[id] < 0 && m_start[id + 1] - m_start[id] >= kCursorFrom)
            m_cursorSlot[id] = m_cursorSlots++;
    }
    for (int32_t id = 0; id < idCount; ++id) {
        if (m_denseSlot[id] < 0)
            continue;
        uint64_t *mask = denseMask(m_denseSlot[id]);
        for (int32_t p = m_start[id]; p < m_start[id + 1]; ++p)
            mask[m_positions[p] >> 6] |= uint64_t{1} << (m_positions[p] & 63);
    }
}

BitRowMatcher::~BitRowMatcher() = default;

std::vector<MatchedPair> BitRowMatcher::run()
{
    std::vector<MatchedPair> chain;
    if (m_countA == 0 || m_countB == 0)
        return chain;

    const int64_t whole = static_cast<int64_t>(m_countA) + m_countB;
    int64_t band = std::clamp<int64_t>(m_firstBand, 1, whole);
    while (!forwardPass(band)) {
        // The chain found leaves this many lines unpaired, so the longest one leaves at most
        // as many: a band of that width is sure to hold it. Doubling keeps the passes few when
        // that bound is still far off.
        const int64_t bound = whole - 2 * m_length;
        band = std::min(bound, 2 * band);
        // Past half the width the band saves little: take it all, sure to be the last pass.
        if (band > whole / 2)
            band = whole;
    }
    // The walk back goes up every row once, and recomputes the rows once for each level past the
    // first.
    if (m_control)
        m_control->addRowsToDo(static_cast<int64_t>(m_levels.size()) * m_countA);

    chain.reserve(static_cast<std::size_t>(m_length));
    int32_t r = m_countA - 1;
    int32_t jb = m_countB;
    int32_t countedUpTo = m_countA;
    for (int32_t left = m_length; left > 0; --left) {
        m_walkUpTo = (jb - 1) >> 6;
        m_walkDiagonal = jb - 1 - r;
        m_walkRow = r;
        const int32_t j = highestThresholdBelow(r, jb);
        int32_t i = r;
        while (i > 0 && isThreshold(i - 1, j)) {
            --i;
            if (m_control && countedUpTo - i >= kRowsPerPoll) {
                m_control->addRowsDone(countedUpTo - i);
                countedUpTo = i;
            }
        }
        chain.push_back({i, j});
        r = i - 1;
        jb = j;
        if (m_control && countedUpTo - i >= kRowsPerPoll) {
            m_control->addRowsDone(countedUpTo - i);
            countedUpTo = i;
        }
    }
    if (m_control)
        m_control->addRowsDone(countedUpTo);
    return chain;
}

BitRowMatcher::Window BitRowMatcher::windowOf(int32_t i, int32_t upTo) const
{
    Window window = windowOf(i);
    window.hi = std::min(window.hi, upTo);
    return window;
}

// The band's last column in row i, before the margin: the group's high diagonal, but never left
// of the row before's last column (a word right of a window stays all ones).
int64_t BitRowMatcher::highColumnOf(int32_t i) const
{
    const GroupBand &band = m_groupBands[groupOf(i)];
    return std::max(band.highStart, i + band.high);
}

BitRowMatcher::Window BitRowMatcher::windowOf(int32_t i) const
{
    const GroupBand &band = m_groupBands[groupOf(i)];
    const int64_t lowColumn = i + band.low - kMargin;
    const int64_t highColumn = std::max(band.highStart, i + band.high) + kMargin;
    const int64_t last = m_words - 1;
    Window window{static_cast<int32_t>(lowColumn <= 0 ? 0 : std::min(lowColumn >> 6, last)),
                  static_cast<int32_t>(highColumn <= 0 ? 0 : std::min(highColumn >> 6, last))};
    return window;
}

// Computes every row inside the band of the given width, keeps the rows of the first level for
// the walk, and tells whether the band is sure to hold every longest chain.
bool BitRowMatcher::forwardPass(int64_t band)
{
    ++m_passes;
    m_band = band;
    if (m_control)
        m_control->addRowsToDo(m_countA);
    const int64_t skew = static_cast<int64_t>(m_countB) - m_countA;
    const int64_t spread = std::max<int64_t>(0, band - std::abs(skew)) / 2;
    m_lowDiagonal = std::min<int64_t>(0, skew) - spread;
    m_highDiagonal = std::max<int64_t>(0, skew) + spread;

    m_groupRows = std::max(1, rowThreading().segmentRows);
    m_groupShift = std::has_single_bit(static_cast<uint32_t>(m_groupRows))
                       ? std::countr_zero(static_cast<uint32_t>(m_groupRows))
                       : -1;
    m_groupBands.assign(static_cast<std::size_t>((m_countA + m_groupRows - 1) / m_groupRows),
                        {m_lowDiagonal, m_highDiagonal, INT64_MIN / 2});
    m_narrowed.store(0, std::memory_order_relaxed);
    m_frozenUpTo = 0;
    m_frozenCount = 0;

    std::size_t total = 0;
    std::size_t widest = 0;
    for (int32_t i = 0; i < m_countA; ++i) {
        const Window w = windowOf(i);
        total += static_cast<std::size_t>(w.hi - w.lo + 1);
        widest = std::max(widest, static_cast<std::size_t>(w.hi - w.lo + 1));
        pollEvery(i);
    }
    chooseLevels(total, widest);
    Level &kept = m_levels.front();
    kept.block = 0;
    kept.firstRow = 0;
    kept.rows = m_countA;
    kept.upTo = m_words - 1;
    m_row.assign(static_cast<std::size_t>(m_words), kAllSet);
    sweep(m_row.data(), 0, m_countA - 1, kept.upTo, kept, false, true);

    m_forwardWords = 0;
    for (int32_t i = 0; i < m_countA; ++i) {
        const Window w = windowOf(i);
        m_forwardWords += std::max(0, w.hi - w.lo + 1);
        pollEvery(i);
    }

    int64_t length = 0;
    for (const uint64_t word : m_row)
        length += std::popcount(~word);
    m_length = static_cast<int32_t>(length);
    const int64_t whole = static_cast<int64_t>(m_countA) + m_countB;
    return band >= whole || whole - 2 * length <= band;
}

// Picks the fewest levels of kept rows that fit into the budget (or the most there may be):
// every row (total words), or for L levels with ratio s, the smallest with s to the L-th at
// least n, up to s rows on each level, none wider than the widest window. Reserves each
// level's room once.
void BitRowMatcher::chooseLevels(std::size_t total, std::size_t widest)
{
    int32_t count = 1;
    int32_t ratio = 1;
    if (total * sizeof(uint64_t) > m_rowBudget) {
        for (count = 2;; ++count) {
            ratio = rootAbove(m_countA, count);
            const std::size_t rows = static_cast<std::size_t>(count) * ratio;
            if (rows * widest * sizeof(uint64_t) <= m_rowBudget || ratio <= 2 ||
                count == kMostLevels)
                break;
        }
    }
    m_levels.clear();
    m_levels.resize(static_cast<std::size_t>(count));
    int64_t spacing = 1;
    for (std::size_t k = m_levels.size(); k-- > 0;) {
        m_levels[k].spacing = static_cast<int32_t>(spacing);
        spacing *= ratio;
    }
    std::size_t reserved = 0;
    for (std::size_t k = 0; k < m_levels.size(); ++k) {
        const auto rows = static_cast<std::size_t>(blockRows(k) / m_levels[k].spacing);
        m_levels[k].words.reserve(count == 1 ? total : rows * widest);
        m_levels[k].at.reserve(rows);
        reserved += m_levels[k].words.capacity() * sizeof(uint64_t);
    }

    // The finest level's blocks are recomputed side by side, as many as there are threads and
    // the budget holds beside the other levels: each takes its strips of rows and two rows of
    // buffers. Two at least, for one more block than the budget. A strip holds the columns of
    // the blocks up to the walk (a block's rows span about as many) and the slack, at first a
    // sixteenth of those columns for the blocks recomputed at a time: room for the chain to
    // stray from its diagonal by that share of its rows.
    m_asideBlocks = 1;
    m_ahead.clear();
    m_fromAbove.clear();
    m_aboveSlackFirst = std::clamp(ratio / 16, 1, m_words);
    m_aboveSlack = m_aboveSlackFirst;
    m_aboveStrayed = false;
    const int32_t threads = count >= 2 ? rowThreadCount() : 1;
    m_stripSlack =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{ratio} * threads / (64 * 16), 1, m_words));
    // The slack grows as the walk strays, its strips in all up to half the room the budget
    // leaves: the strips of a block of the level above the finest, and those of the blocks
    // recomputed side by side.
    const std::size_t left = (m_rowBudget > reserved ? m_rowBudget - reserved : 0) / 2;
    const auto above = count >= 3 ? static_cast<std::size_t>(blockRows(count - 2))
                                  : static_cast<std::size_t>(threads) * ratio;
    m_aboveSlackMost = static_cast<int32_t>(std::clamp<std::size_t>(
        left / (2 * sizeof(uint64_t) * above), static_cast<std::size_t>(m_aboveSlackFirst),
        static_cast<std::size_t>(m_words)));
    m_stripSlackMost = static_cast<int32_t>(std::clamp<std::size_t>(
        left / (sizeof(uint64_t) * static_cast<std::size_t>(threads) * ratio),
        static_cast<std::size_t>(m_stripSlack), static_cast<std::size_t>(m_words)));
    if (threads >= 2) {
        const std::size_t strip = static_cast<std::size_t>(
            std::min<int64_t>(widest, int64_t{ratio} * threads / 64 + m_stripSlack + 1));
        const std::size_t each =
            (static_cast<std::size_t>(ratio) * strip + 2 * static_cast<std::size_t>(m_words)) *
            sizeof(uint64_t);
        const std::size_t room = m_rowBudget > reserved ? m_rowBudget - reserved : 0;
        m_asideBlocks = static_cast<int32_t>(
            std::clamp<std::size_t>(room / each + 1, 2, static_cast<std::size_t>(threads)));
    }
}

// One step of the recurrence on words lo..hi of row i, with the carry into word lo; returns the
// carry out of word hi: V' = (V + (V & M)) | (V & ~M), where M marks the B indices holding A
// line i's text. The words of V are read from `from` and those of V' written to `row`, both
// pointing at word lo (the same place for a row updated in place). Outside the row's window
// nothing changes: a word to the left keeps its value, one to the right stays all ones, and no
// carry enters the window.
uint64_t BitRowMatcher::updateWords(uint64_t *row, const uint64_t *from, int32_t i, int32_t lo,
                                    int32_t hi, uint64_t carry, uint64_t *scratch, Cursor *cursors)
{
    const RowMask mask = maskOf(i, lo, hi, scratch, cursors);
    carry = updateRowWords(row, from, mask.words + lo, hi - lo + 1, carry);
    clearMask(mask, scratch);
    return carry;
}

// The mask of A line i's text over words lo..hi: a ready one, or its B indices there scattered
// into the scratch row, to be cleared with clearMask once the row is done.
BitRowMatcher::RowMask BitRowMatcher::maskOf(int32_t i, int32_t lo, int32_t hi, uint64_t *scratch,
                                             Cursor *cursors)
{
    const int32_t id = m_idsA[i];
    const int32_t slot = m_denseSlot[id];
    if (slot >= 0)
        return {denseMask(slot), nullptr, nullptr};
    const int32_t *first = m_positions.data() + m_start[id];
    const int32_t *last = m_positions.data() + m_start[id + 1];
    const int32_t cursorSlot = m_cursorSlot[id];
    const int32_t *scatterBegin = nullptr;
    if (cursorSlot < 0) {
        scatterBegin = std::lower_bound(first, last, lo * 64);
    } else {
        Cursor &cursor = cursors[cursorSlot];
        const int32_t *near = cursor.sweep == m_sweeps ? m_positions.data() + cursor.at : first;
        scatterBegin = seek(first, near, last, lo * 64);
        // A row taken in pieces keeps the place of its first, where the next row starts.
        if (cursor.sweep != m_sweeps || cursor.row != i)
            cursor = {m_sweeps, i, static_cast<int32_t>(scatterBegin - m_positions.data())};
    }
    const int32_t high = hi * 64 + 63;
    const int32_t *scatterEnd = scatterBegin;
    for (; scatterEnd != last && *scatterEnd <= high; ++scatterEnd)
        scratch[*scatterEnd >> 6] |= uint64_t{1} << (*scatterEnd & 63);
    return {scratch, scatterBegin, scatterEnd};
}

void BitRowMatcher::clearMask(const RowMask &mask, uint64_t *scratch)
{
    for (const int32_t *p = mask.scatterBegin; p != mask.scatterEnd; ++p)
        scratch[*p >> 6] = 0;
}

// Lays out the kept rows of a level for a run over rows first..last, each row in its window cut
// at word upTo, and makes their room ready; returns the words of all rows of the run.
int64_t BitRowMatcher::prepareLevel(Level &level, int32_t first, int32_t last, int32_t upTo)
{
    level.at.clear();
    std::size_t size = 0;
    int64_t work = 0;
    for (int32_t i = first; i <= last; ++i) {
        const Window window = windowOf(i, upTo);
        work += std::max(0, window.hi - window.lo + 1);
        if ((i + 1) % level.spacing == 0) {
            level.at.push_back(size);
            size += static_cast<std::size_t>(
                std::max(0, window.hi - std::max(window.lo, level.keptFrom) + 1));
        }
        pollEvery(i - first);
    }
    // The first level may hold the whole row budget: its words are touched a part at a time.
    if (level.words.capacity() < size)
        level.words.reserve(size);
    while (level.words.size() < size) {
        level.words.resize(std::min(size, level.words.size() + kWordsPerGrowth));
        if (m_control)
            m_control->poll();
    }
    return work;
}

// Computes rows first..last of the row in place and keeps the level's rows among them, on as
// many threads as the work is worth.
void BitRowMatcher::sweep(uint64_t *row, int32_t first, int32_t last, int32_t upTo, Level &level,
                          bool direct, bool narrowing, Level *strips)
{
    const int64_t work = prepareLevel(level, first, last, upTo);
    const int32_t rows = last - first + 1;
    const int32_t parts = partsFor(rows, work);
    const std::size_t cursors = static_cast<std::size_t>(parts) * m_cursorSlots;
    if (m_cursors.size() < cursors)
        m_cursors.resize(cursors);
    // A new run: every part's places of the last run are stale.
    ++m_sweeps;
    const bool inFlight = rowsInFlight() && !direct && strips == nullptr;
    if (inFlight && m_flightScratch.empty())
        m_flightScratch.assign(static_cast<std::size_t>(kRowsInFlight) * flightStride(), 0);
    Sweep job{row,
              first,
              last,
              upTo,
              &level,
              parts,
              std::max(1, rowThreading().segmentRows),
              direct,
              narrowing,
              m_scratch.data(),
              m_cursors.data(),
              nullptr,
              false,
              strips,
              inFlight};
    if (job.parts == 1) {
        sweepPart(job, 0);
        return;
    }
    if (!m_crew || m_crew->size() < job.parts)
        m_crew = std::make_unique<ThreadCrew>(job.parts - 1);
    if (m_progress.size() < static_cast<std::size_t>(job.parts))
        m_progress = std::vector<Progress>(static_cast<std::size_t>(job.parts));
    for (Progress &progress : m_progress)
        progress.rows.store(0, std::memory_order_relaxed);
    m_carries.resize(static_cast<std::size_t>(job.parts - 1) * rows);
    job.carries = m_carries.data();
    m_aborted.store(false, std::memory_order_relaxed);
    m_crew->run(job.parts, [this, &job](int32_t part) {
        if (part > 0) {
            sweepPart(job, part);
            return;
        }
        try {
            sweepPart(job, 0);
        } catch (...) {
            abortSweep(job.parts);
            throw;
        }
    });
    // A part that gave up on a stop request left its words undone.
    if (m_control)
        m_control->poll();
}

// Threads for a run over rows with the given words in all: one for each part of the average
// row as wide as a part should be, as many as there are.
int32_t BitRowMatcher::partsFor(int32_t rows, int64_t work) const
{
    const RowThreading &threading = rowThreading();
    const int32_t threads = rowThreadCount();
    if (threads < 2 || rows < 2 || work < threading.sweepWords)
        return 1;
    const int64_t average = work / rows;
    return static_cast<int32_t>(
        std::clamp<int64_t>(average / std::max(1, threading.partWords), 1, threads));
}

// The first word of the given part in the segment of rows that starts at row first + r: the
// window of the segment's middle row cut into equal parts, at whole cache lines when the parts
// are wide. The first part starts at word 0 and the last part ends with the row.
int32_t BitRowMatcher::cutAt(const Sweep &sweep, int32_t r, int32_t part) const
{
    if (part == 0)
        return 0;
    if (part == sweep.parts)
        return m_words;
    const int32_t middle = std::min(sweep.last, sweep.first + r + sweep.segmentRows / 2);
    const Window window = windowOf(middle, sweep.upTo);
    const int64_t width = std::max(0, window.hi - window.lo + 1);
    int64_t cut = window.lo + width * part / sweep.parts;
    if (width / sweep.parts >= 64)
        cut &= ~int64_t{7};
    return static_cast<int32_t>(cut);
}

// Runs one part of every row of the sweep. A part takes the carry into its first word from the
// part on its left, so it waits until that part has done the row. Where the parts are cut
// anew, words change hands: every part waits there until all have done the rows before.
void BitRowMatcher::sweepPart(const Sweep &sweep, int32_t part)
{
    const int32_t rows = sweep.last - sweep.first + 1;
    // A short run (a block recomputed during the walk back) cannot wait for a long lead: the
    // parts on the right would idle for much of it while the wavefront fills.
    const int32_t lead = std::clamp(rows / (8 * sweep.parts), 1, kLead);
    const bool split = sweep.parts > 1;
    Level &level = *sweep.level;
    uint64_t *const scratch = sweep.scratch;
    Cursor *const cursors = sweep.cursors + static_cast<std::ptrdiff_t>(part) * m_cursorSlots;
    int32_t from = 0;
    int32_t to = m_words;
    std::size_t kept = 0;
    int32_t leftDone = 0;
    int64_t unpolled = 0;
    for (int32_t r = 0; r < rows; ++r) {
        const int32_t i = sweep.first + r;
        // A run beside others has no one waiting on it: it looks at the stop itself.
        if (sweep.aside && m_control && unpolled >= kWordsPerPoll) {
            unpolled = 0;
            if (m_control->stopRequested()) {
                m_asideStopped.store(true, std::memory_order_relaxed);
                return;
            }
        }
        const bool narrowHere = sweep.narrowing && r > 0 && r % m_groupRows == 0;
        if (split && r % sweep.segmentRows == 0) {
            // Parts run in turn (r is 0 there: one segment) neither wait nor narrow.
            for (int32_t other = 0; r > 0 && other < sweep.parts; ++other) {
                if (other != part && waitFor(other, r, r) < 0)
                    return stopWaiting(part);
            }
            // All of the row before is done: the left part narrows the band from it while the
            // others wait, then all cut the rows of the group in the narrowed band.
            if (narrowHere && part == 0) {
                narrowBand(sweep.row, i);
                m_narrowed.store(i / m_groupRows, std::memory_order_release);
            } else if (narrowHere && !waitForNarrowing(i / m_groupRows)) {
                return stopWaiting(part);
            }
            from = cutAt(sweep, r, part);
            to = cutAt(sweep, r, part + 1);
        } else if (narrowHere) {
            narrowBand(sweep.row, i);
        }
        if (sweep.inFlight && fitsInFlight(sweep, r, from, to)) {
            const int32_t after = r + kRowsInFlight;
            if (part > 0 && leftDone < after) {
                // The run ends before the next cut, where the part on the left stops too.
                const int32_t nextCut =
                    std::min(rows, (r / sweep.segmentRows + 1) * sweep.segmentRows);
                leftDone = waitFor(part - 1, after, std::min(nextCut, std::max(r + lead, after)));
                if (leftDone < 0 || leftDone < after)
                    return stopWaiting(part);
            }
            kept += runInFlight(sweep, part, r, from, to, kept) ? 1 : 0;
            if (split)
                m_progress[part].rows.store(after, std::memory_order_release);
            r = after - 1;
            continue;
        }
        // The part on the left can always get to the next cut without this one. Its count is
        // read again only once the rows it showed are used up: a count read every row would
        // take its cache line from the left part's core every row.
        if (part > 0 && !sweep.aside && leftDone < r + 1) {
            const int32_t nextCut = std::min(rows, (r / sweep.segmentRows + 1) * sweep.segmentRows);
            leftDone = waitFor(part - 1, r + 1, std::min(nextCut, r + lead));
            if (leftDone < 0)
                return stopWaiting(part);
        }

        const Window window = windowOf(i, sweep.upTo);
        const int32_t lo = std::max(window.lo, from);
        const int32_t hi = std::min(window.hi, to - 1);
        // The carries out of part p are carries[rows * p ..], one for each row.
        const std::size_t carryOut = static_cast<std::size_t>(rows) * part + r;
        uint64_t carry = part > 0 && window.lo < from ? sweep.carries[carryOut - rows] : 0;
        const bool keep = (i + 1) % level.spacing == 0;
        if (lo <= hi && keep && sweep.direct && r > 0) {
            // Straight from the kept row before into this row's place: words past the window
            // of the row before are all ones there.
            uint64_t *row = level.words.data() + level.at[kept] + (lo - window.lo);
            const Window before = windowOf(i - 1, sweep.upTo);
            const uint64_t *above = level.words.data() + level.at[kept - 1];
            const int32_t shared = std::min(hi, before.hi);
            if (lo <= shared)
                carry = updateWords(row, above + (lo - before.lo), i, lo, shared, carry, scratch,
                                    cursors);
            for (int32_t w = std::max(lo, shared + 1); w <= hi; w += kOnesWords) {
                const int32_t end = std::min(hi, w + kOnesWords - 1);
                carry =
                    updateWords(row + (w - lo), kOnes.data(), i, w, end, carry, scratch, cursors);
            }
        } else if (lo <= hi && keep && sweep.direct) {
            carry = updateWords(level.words.data() + level.at[kept] + (lo - window.lo),
                                sweep.row + lo, i, lo, hi, carry, scratch, cursors);
        } else if (lo <= hi) {
            carry = updateWords(sweep.row + lo, sweep.row + lo, i, lo, hi, carry, scratch, cursors);
            // Only the words from the level's keptFrom on are kept.
            const int32_t keptLo = std::max(lo, level.keptFrom);
            if (keep && keptLo <= hi)
                std::copy(sweep.row + keptLo, sweep.row + hi + 1,
                          level.words.begin() +
                              static_cast<std::ptrdiff_t>(
                                  level.at[kept] + (keptLo - std::max(window.lo, level.keptFrom))));
            if (sweep.strips)
                keepStrip(sweep, i, window, lo, hi);
        }
        if (keep)
            ++kept;
        if (split) {
            if (part + 1 < sweep.parts)
                sweep.carries[carryOut] = static_cast<uint8_t>(carry);
            if (!sweep.aside)
                m_progress[part].rows.store(r + 1, std::memory_order_release);
        }
        if (sweep.aside)
            unpolled += window.hi - window.lo + 1 + kWordsPerRowStart;
        else if (part == 0)
            rowDone(window.hi - window.lo + 1);
    }
}

// Copies the words lo..hi of row i, as far as its strip for the finest level holds them, from
// the row held into the strip.
void BitRowMatcher::keepStrip(const Sweep &sweep, int32_t i, Window window, int32_t lo, int32_t hi)
{
    Level &strip = sweep.strips[static_cast<std::size_t>(i - sweep.first) /
                                static_cast<std::size_t>(blockRows(m_levels.size() - 1))];
    const int32_t from = std::max(lo, strip.keptFrom);
    const int32_t to = std::min(hi, strip.upTo);
    if (from > to)
        return;
    const std::size_t at = strip.at[static_cast<std::size_t>(i - strip.firstRow)] +
                           static_cast<std::size_t>(from - std::max(window.lo, strip.keptFrom));
    std::copy(sweep.row + from, sweep.row + to + 1,
              strip.words.begin() + static_cast<std::ptrdiff_t>(at));
}

// Whether the rows from row first + r on can run in flight in the part from..to - 1 of a run: a
// whole run of them within the sweep, no band narrowed and no parts cut anew after its first,
// only its last kept, and every row with words in the part.
bool BitRowMatcher::fitsInFlight(const Sweep &sweep, int32_t r, int32_t from, int32_t to) const
{
    const int32_t rows = sweep.last - sweep.first + 1;
    const int32_t lastRow = r + kRowsInFlight - 1;
    if (lastRow >= rows)
        return false;
    if (sweep.narrowing && lastRow / m_groupRows != r / m_groupRows)
        return false;
    if (sweep.parts > 1 && lastRow / sweep.segmentRows != r / sweep.segmentRows)
        return false;
    const int32_t spacing = sweep.level->spacing;
    const int32_t i = sweep.first + r;
    // The first row kept from row i on.
    const int32_t nextKept = (i + spacing) / spacing * spacing - 1;
    if (nextKept < i + kRowsInFlight - 1)
        return false;
    for (int32_t k = 0; k < kRowsInFlight; ++k) {
        const Window window = windowOf(i + k, sweep.upTo);
        if (std::max(window.lo, from) > std::min(window.hi, to - 1))
            return false;
    }
    return true;
}

// Runs the rows from row first + r on in flight in the part from..to - 1, as sweepPart would run
// them one by one; tells whether the last was kept (at the level's kept row `kept`).
bool BitRowMatcher::runInFlight(const Sweep &sweep, int32_t part, int32_t r, int32_t from,
                                int32_t to, std::size_t kept)
{
    const int32_t rows = sweep.last - sweep.first + 1;
    Cursor *const cursors = sweep.cursors + static_cast<std::ptrdiff_t>(part) * m_cursorSlots;
    std::array<RowInFlight, kRowsInFlight> flight{};
    std::array<RowMask, kRowsInFlight> masks{};
    std::array<Window, kRowsInFlight> windows{};
    for (int32_t k = 0; k < kRowsInFlight; ++k) {
        const int32_t i = sweep.first + r + k;
        const Window window = windowOf(i, sweep.upTo);
        windows[k] = window;
        const int32_t lo = std::max(window.lo, from);
        const int32_t hi = std::min(window.hi, to - 1);
        const std::size_t carryOut = static_cast<std::size_t>(rows) * part + r + k;
        const uint64_t carry = part > 0 && window.lo < from ? sweep.carries[carryOut - rows] : 0;
        masks[k] = maskOf(i, lo, hi, flightScratch(k), cursors);
        flight[k] = {masks[k].words, lo, hi, carry};
    }
    updateRowsInFlight(sweep.row, flight.data());
    for (int32_t k = 0; k < kRowsInFlight; ++k) {
        clearMask(masks[k], flightScratch(k));
        if (sweep.parts > 1 && part + 1 < sweep.parts)
            sweep.carries[static_cast<std::size_t>(rows) * part + r + k] =
                static_cast<uint8_t>(flight[k].carry);
        if (part == 0)
            rowDone(windows[k].hi - windows[k].lo + 1);
    }
    const int32_t i = sweep.first + r + kRowsInFlight - 1;
    Level &level = *sweep.level;
    if ((i + 1) % level.spacing != 0)
        return false;
    const Window window = windows[kRowsInFlight - 1];
    const int32_t keptLo = std::max(flight[kRowsInFlight - 1].lo, level.keptFrom);
    const int32_t hi = flight[kRowsInFlight - 1].hi;
    if (keptLo <= hi)
        std::copy(sweep.row + keptLo, sweep.row + hi + 1,
                  level.words.begin() +
                      static_cast<std::ptrdiff_t>(level.at[kept] +
                                                  (keptLo - std::max(window.lo, level.keptFrom))));
    return true;
}

// Narrows the band for the group of rows that starts at row i, from row i - 1 as the row held
// shows it (every chain that reaches a later row crosses row i - 1). A longest chain may cross
// row i - 1 at column j only when i + (j + 1) - 2 * L(i - 1, j) lines are unpaired up to there and
// at least |(m - 1 - j) - (n - i)| after, no more than the band's width in all. That sum falls by
// 2 at most from one column to its neighbour, so a word is passed over when the sum is above the
// width by more than 128 at the column before it (from the left) or at its own last column (from
// the right). The first word not passed over from the left, and the last from the right, bound
// where a longest chain crosses.
//
// A chain crossing at or right of the first has at least U B lines unpaired, U being the columns
// before that word that are not thresholds; on to diagonal d of a later row and to the end it
// leaves at least 2 * U + (m - n) - 2 * d lines unpaired. A chain crossing at or left of the last
// has at least V A lines unpaired, V being i less the thresholds up to the end of that word, and
// leaves at least 2 * V + 2 * d - (m - n). So no chain that fits the band reaches a diagonal below
// (2 * U + (m - n) - width) / 2 or above (width + (m - n) - 2 * V) / 2 in a later row. The edges
// only ever close in.
void BitRowMatcher::narrowBand(const uint64_t *row, int32_t i)
{
    const auto group = static_cast<std::size_t>(i / m_groupRows);
    const int32_t r = i - 1;
    const Window window = windowOf(r);
    const auto n = static_cast<int64_t>(m_countA);
    const auto m = static_cast<int64_t>(m_countB);
    // The sum at column j with `common` thresholds up to it, less the room within a word.
    const auto beyondBand = [&](int64_t j, int64_t common) {
        const int64_t unpaired = i + (j + 1) - 2 * common;
        const int64_t after = std::abs((m - 1 - j) - (n - i));
        return unpaired + after - 128 > m_band;
    };
    // Words left of the window no longer change: their thresholds are counted once.
    for (; m_frozenUpTo < window.lo; ++m_frozenUpTo)
        m_frozenCount += std::popcount(~row[m_frozenUpTo]);
    int64_t common = m_frozenCount;
    int32_t first = window.lo;
    for (; first <= window.hi && beyondBand(int64_t{64} * first - 1, common); ++first)
        common += std::popcount(~row[first]);
    // Thresholds up to the end of each word from `first` on; words right of the window have none.
    int64_t total = common;
    for (int32_t w = first; w <= window.hi; ++w)
        total += std::popcount(~row[w]);
    int32_t last = window.hi;
    for (; last >= first && beyondBand(int64_t{64} * (last + 1) - 1, total); --last)
        total -= std::popcount(~row[last]);

    const int64_t skew = m - n;
    const int64_t unmatchedB = int64_t{64} * first - common;
    const int64_t unmatchedA = i - total;
    const auto halfDown = [](int64_t x) { return x >= 0 ? x / 2 : -((1 - x) / 2); };
    const GroupBand &before = m_groupBands[group - 1];
    GroupBand &band = m_groupBands[group];
    band.low = std::max(before.low, halfDown(2 * unmatchedB + skew - m_band));
    band.high = std::min(before.high, halfDown(m_band + skew - 2 * unmatchedA));
    band.highStart = highColumnOf(r);
}

// Waits until the left part has narrowed the band for the given group; false when the run was
// stopped.
bool BitRowMatcher::waitForNarrowing(int32_t group) const
{
    return waitUntil(m_narrowed, group);
}

// Waits until the part has done the given number of rows and returns the rows it has done; -1
// when the run was stopped. Once it has to wait at all, it waits until the part has done
// `enough` rows, so that it spins or naps once for many rows rather than for each: the threads
// pass a carry for every row, and waiting for each one would cost more than the rows themselves
// on a busy machine.
int32_t BitRowMatcher::waitFor(int32_t part, int32_t rows, int32_t enough) const
{
    const std::atomic<int32_t> &done = m_progress[part].rows;
    int32_t seen = done.load(std::memory_order_acquire);
    if (seen < rows) {
        if (!waitUntil(done, enough))
            return -1;
        seen = done.load(std::memory_order_acquire);
    }
    return m_aborted.load() ? -1 : seen;
}

// Spins a while, then naps, until the count reaches `least`; false when the run was stopped or
// asked to stop (a part waiting for a thread the system has not scheduled still sees the stop).
bool BitRowMatcher::waitUntil(const std::atomic<int32_t> &count, int32_t least) const
{
    for (int32_t spin = 0;; ++spin) {
        if (m_aborted.load() || (m_control && m_control->stopRequested()))
            return false;
        if (count.load(std::memory_order_acquire) >= least)
            return true;
        if (spin < kSpins)
            _mm_pause();
        else
            std::this_thread::sleep_for(kNap);
    }
}

// A part's wait ended without the rows it waited for: the left part, which owns the count and the
// stop, throws RunStopped when asked to stop; the others just end.
void BitRowMatcher::stopWaiting(int32_t part) const
{
    if (part == 0 && m_control)
        m_control->poll();
}

void BitRowMatcher::pollEvery(int32_t row) const
{
    if (m_control && row % kRowsPerPoll == kRowsPerPoll - 1)
        m_control->poll();
}

// The run is stopped: lets every part waiting for another one go, to return at once.
void BitRowMatcher::abortSweep(int32_t parts)
{
    m_aborted.store(true);
    for (int32_t part = 0; part < parts; ++part) {
        m_progress[part].rows.store(INT_MAX, std::memory_order_release);
    }
}

uint64_t BitRowMatcher::rowWord(int32_t i, int32_t w)
{
    if (i < 0)
        return kAllSet;
    const Window window = windowOf(i);
    if (w < window.lo)
        return m_row[w];
    if (w > window.hi)
        return kAllSet;
    const std::size_t k = m_levels.size() - 1;
    const uint64_t *row = keptRow(k, i);
    while (w < m_levels[k].keptFrom || w > m_levels[k].upTo) {
        // The chain left the strip kept: the block again, wider strips from now on (once for
        // the blocks cut with the same slack). A block cut about a diagonal the walk was
        // expected at is cut anew from where the walk is; one cut so keeps whole rows next.
        Level &level = m_levels[k];
        const bool guessed = level.guessed;
        if (guessed) {
            // As far again as the walk strayed, on each side.
            const int64_t strayed = w < level.keptFrom ? level.keptFrom - w : w - level.upTo;
            m_aboveSlack = static_cast<int32_t>(std::min<int64_t>(
                m_aboveSlackMost, std::max<int64_t>({m_aboveSlack, 2 * int64_t{level.slack},
                                                     level.slack + 2 * strayed})));
            m_aboveStrayed = true;
        } else if (level.slack >= m_stripSlack) {
            m_stripSlack = std::min(m_stripSlackMost, 4 * m_stripSlack);
        }
        const int32_t block = i / blockRows(k);
        if (m_control)
            m_control->addRowsToDo(std::min(m_countA, (block + 1) * blockRows(k)) -
                                   block * blockRows(k));
        level.block = -1;
        level.rows = 0;
        m_wholeRows = !guessed;
        loadBlock(k, block);
        m_wholeRows = false;
        row = keptRow(k, i);
    }
    return row[w - std::max(window.lo, m_levels[k].keptFrom)];
}

// Rows in a block of level k.
int32_t BitRowMatcher::blockRows(std::size_t k) const
{
    return k == 0 ? m_countA : m_levels[k - 1].spacing;
}

// The words of row i, which level k keeps, from the row's window on; recomputes the block of
// the level that holds the row when another one is loaded.
const uint64_t *BitRowMatcher::keptRow(std::size_t k, int32_t i)
{
    Level &level = m_levels[k];
    // The walk asks for row after row of the finest level's block: no division for those.
    if (level.spacing == 1 && i >= level.firstRow && i < level.firstRow + level.rows)
        return level.words.data() + level.at[static_cast<std::size_t>(i - level.firstRow)];
    const int32_t block = i / blockRows(k);
    if (block != level.block && !takeAside(k, block))
        loadBlock(k, block);
    const int32_t first = block * blockRows(k);
    const auto index = static_cast<std::size_t>((i + 1 - first) / level.spacing - 1);
    return level.words.data() + level.at[index];
}

// Makes the given block of level k, recomputed ahead of the walk, the level's loaded one; false
// when it was not.
bool BitRowMatcher::takeAside(std::size_t k, int32_t block)
{
    if (k + 1 != m_levels.size())
        return false;
    for (Level &ahead : m_ahead) {
        if (ahead.block != block)
            continue;
        std::swap(m_levels[k], ahead);
        giveBack(ahead);
        if (m_control)
            m_control->addRowsDone(m_levels[k].rows);
        return true;
    }
    if (m_fromAbove.empty() || block < m_fromAbove.front().firstRow / blockRows(k))
        return false;
    const auto c = static_cast<std::size_t>(block - m_fromAbove.front().firstRow / blockRows(k));
    if (c >= m_fromAbove.size() || m_fromAbove[c].block != block)
        return false;
    std::swap(m_levels[k], m_fromAbove[c]);
    giveBack(m_fromAbove[c]);
    if (m_control)
        m_control->addRowsDone(m_levels[k].rows);
    return true;
}

// Marks a level of the finest one given back for reuse; one that held whole rows lets its room
// go, which strips would never fill again.
void BitRowMatcher::giveBack(Level &level)
{
    if (level.wholeRows)
        level = Level{};
    level.block = -1;
}

// The block of level k - 1 whose kept row block `block` of level k starts from (block 0 starts
// from no row: -1).
int32_t BitRowMatcher::parentBlock(std::size_t k, int32_t block) const
{
    return block == 0 ? -1 : (block * blockRows(k) - 1) / blockRows(k - 1);
}

// Fills the row a block starts from up to word top: the words of the row before it (`before`,
// kept from its window `from` on; none before the first row) and all ones after them. Only
// words from the window of the row before up to the last row's window are read.
void BitRowMatcher::startRow(std::vector<uint64_t> &work, const uint64_t *before, Window from,
                             int32_t top) const
{
    work.resize(static_cast<std::size_t>(m_words));
    const auto at = [&work](int32_t w) { return work.begin() + w; };
    if (top >= from.lo)
        std::fill(at(from.lo), at(top + 1), kAllSet);
    const int32_t copied = std::min(from.hi, top);
    if (before && copied >= from.lo)
        std::copy_n(before, copied - from.lo + 1, at(from.lo));
}

// Recomputes the rows of one block of level k from the row kept before it, up to the last word
// the walk can still read, and keeps those of the level.
void BitRowMatcher::loadBlock(std::size_t k, int32_t block)
{
    const bool finest = k > 0 && k + 1 == m_levels.size();
    // The block of the level above that this one starts from may, as it loads, keep the strips
    // of this block.
    if (finest && !m_wholeRows && k >= 2 && block > 0) {
        keptRow(k - 1, block * blockRows(k) - 1);
        if (takeAside(k, block))
            return;
    }
    if (finest && !m_wholeRows && m_asideBlocks > 1 && loadBlocksAside(k, block))
        return;
    Level &level = m_levels[k];
    const int32_t first = block * blockRows(k);
    const int32_t last = std::min(m_countA, first + blockRows(k)) - 1;
    // Fetched first: it may recompute a block of the level above, which uses m_work too.
    const uint64_t *before = first > 0 ? keptRow(k - 1, first - 1) : nullptr;
    level.block = block;
    level.firstRow = first;
    level.rows = last - first + 1;
    const Window strip = finest && !m_wholeRows ? stripFrom(first) : Window{0, m_walkUpTo};
    level.upTo = strip.hi;
    level.keptFrom = strip.lo;
    level.slack = m_stripSlack;
    level.guessed = false;
    level.wholeRows = finest && m_wholeRows;
    startRow(m_work, before, first > 0 ? windowOf(first - 1) : Window{0, -1},
             std::min(windowOf(last).hi, level.upTo));
    // The level above the finest also keeps strips of the finest level's blocks.
    const bool above = k > 0 && k + 2 == m_levels.size();
    if (above)
        prepareFromAbove(k, first, last);
    // Whole rows of the finest level are computed in their place among the kept rows rather
    // than copied there.
    sweep(m_work.data(), first, last, level.upTo, level, level.spacing == 1 && level.keptFrom == 0,
          false, above ? m_fromAbove.data() : nullptr);
}

// Lays out, for the rows first..last that block of level k (the one above the finest) is about
// to recompute, a strip of each row for the finest level's blocks among them, about where the
// walk will read them: the words of the diagonal the walk is on now, moved by the texts' skew
// for each row it has to go up, give or take the slack, and none past the last word it may read
// now.
void BitRowMatcher::prepareFromAbove(std::size_t k, int32_t first, int32_t last)
{
    const int32_t size = blockRows(k + 1);
    const auto blocks = static_cast<std::size_t>((last - first) / size + 1);
    m_fromAbove.resize(blocks);
    // A slack grown for a stretch where the walk strayed shrinks back over the stretches where
    // it kept to its strips.
    if (!m_aboveStrayed)
        m_aboveSlack = std::max(m_aboveSlackFirst, m_aboveSlack / 2);
    m_aboveStrayed = false;
    for (std::size_t c = 0; c < blocks; ++c) {
        Level &strip = m_fromAbove[c];
        strip.spacing = 1;
        strip.firstRow = first + static_cast<int32_t>(c) * size;
        strip.rows = std::min(last + 1, strip.firstRow + size) - strip.firstRow;
        strip.block = strip.firstRow / size;
        const Window words = expectedStrip(strip.firstRow, strip.firstRow + strip.rows - 1);
        strip.keptFrom = words.lo;
        strip.upTo = words.hi;
        strip.slack = m_aboveSlack;
        strip.guessed = true;
        strip.wholeRows = false;
        prepareLevel(strip, strip.firstRow, strip.firstRow + strip.rows - 1, strip.upTo);
    }
}

// The words of rows first..last the walk is expected to read, give or take the slack of guessed
// strips: those of the diagonal it is on now, moved by the texts' skew for each row it has to go
// up, and none past the last word it may read now.
BitRowMatcher::Window BitRowMatcher::expectedStrip(int32_t first, int32_t last) const
{
    const double skew = static_cast<double>(m_countB - m_countA) / m_countA;
    const auto wordOf = [&](int32_t row) {
        const auto diagonal = static_cast<int64_t>(static_cast<double>(m_walkDiagonal) -
                                                   skew * static_cast<double>(m_walkRow - row));
        return std::clamp<int64_t>((row + diagonal) >> 6, 0, m_walkUpTo);
    };
    return {static_cast<int32_t>(std::max<int64_t>(0, wordOf(first) - m_aboveSlack)),
            static_cast<int32_t>(std::min<int64_t>(m_walkUpTo, wordOf(last) + m_aboveSlack))};
}

// The words of the rows from `first` on that the finest level keeps: from the word the walk
// reads in row `first` if the chain keeps to the diagonal it is on now, less the slack, to the
// last word the walk may read now.
BitRowMatcher::Window BitRowMatcher::stripFrom(int32_t first) const
{
    const int64_t column = std::max<int64_t>(0, first + m_walkDiagonal);
    const int64_t word = std::min<int64_t>(column >> 6, m_walkUpTo);
    return {static_cast<int32_t>(std::max<int64_t>(0, word - m_stripSlack)), m_walkUpTo};
}

// Recomputes block `block` of the finest level k and the blocks before it, which the walk comes
// to next, side by side, each on one thread: as many as m_asideBlocks of those that start from
// a row of the same block of the level above (that block stays loaded for all of them). Each is
// computed up to the last word the walk can read now, which covers every word it reads later.
// Returns false, having done nothing, when there is too little work for the threads.
bool BitRowMatcher::loadBlocksAside(std::size_t k, int32_t block)
{
    const int32_t size = blockRows(k);
    const int32_t parent = parentBlock(k, block);
    int32_t lowest = block;
    while (lowest > 0 && block - lowest + 1 < m_asideBlocks &&
           (lowest == 1 || parentBlock(k, lowest - 1) == parent))
        --lowest;
    const int32_t count = block - lowest + 1;
    const int32_t end = std::min(m_countA, (block + 1) * size);
    int64_t work = 0;
    for (int32_t i = lowest * size; i < end; ++i) {
        const Window window = windowOf(i, m_walkUpTo);
        work += std::max(0, window.hi - window.lo + 1);
        pollEvery(i);
    }
    if (count < 2 || work < rowThreading().sweepWords)
        return false;

    if (!m_aboveStrayed)
        m_aboveSlack = std::max(m_aboveSlackFirst, m_aboveSlack / 2);
    m_aboveStrayed = false;
    // Buffers are kept from one call to the next: only ever more of them.
    if (m_aside.size() < static_cast<std::size_t>(count))
        m_aside.resize(static_cast<std::size_t>(count));
    m_ahead.resize(static_cast<std::size_t>(m_asideBlocks - 1));
    for (Level &ahead : m_ahead)
        ahead.spacing = 1;
    const auto levelOf = [&](int32_t job) -> Level & {
        return job == 0 ? m_levels[k] : m_ahead[static_cast<std::size_t>(job - 1)];
    };
    for (Level &ahead : m_ahead)
        ahead.block = -1;
    m_levels[k].block = -1;
    m_levels[k].rows = 0;

    // Each block is taken in columns, the same for all.
    const int64_t columnWords = int64_t{kPartsPerColumn} * std::max(1, rowThreading().partWords);
    const auto columns = static_cast<int32_t>(std::clamp<int64_t>(
        work / (static_cast<int64_t>(end - lowest * size) * columnWords), 1, m_words));
    std::vector<Sweep> jobs;
    jobs.reserve(static_cast<std::size_t>(count));
    const std::size_t cursors = static_cast<std::size_t>(count) * columns * m_cursorSlots;
    if (m_cursors.size() < cursors)
        m_cursors.resize(cursors);
    // A new run: every place of the last run is stale.
    ++m_sweeps;
    for (int32_t job = 0; job < count; ++job) {
        const int32_t b = block - job;
        const int32_t first = b * size;
        const int32_t last = std::min(m_countA, first + size) - 1;
        // The level above stays loaded: every block here starts from a row of the same block.
        const uint64_t *before = first > 0 ? keptRow(k - 1, first - 1) : nullptr;
        AsideRows &rows = m_aside[static_cast<std::size_t>(job)];
        // The block the walk is in is cut from where it is; those it comes to later about the
        // diagonal it is expected at there, up to the words it is expected to read.
        const Window strip = job == 0 ? stripFrom(first) : expectedStrip(first, last);
        startRow(rows.work, before, first > 0 ? windowOf(first - 1) : Window{0, -1},
                 std::min(windowOf(last).hi, strip.hi));
        if (rows.scratch.empty())
            rows.scratch.assign(static_cast<std::size_t>(m_words), 0);
        rows.carries.resize(static_cast<std::size_t>(columns - 1) * (last - first + 1));
        Level &level = levelOf(job);
        level.keptFrom = strip.lo;
        level.slack = job == 0 ? m_stripSlack : m_aboveSlack;
        level.guessed = job > 0;
        level.wholeRows = false;
        prepareLevel(level, first, last, strip.hi);
        level.firstRow = first;
        level.rows = last - first + 1;
        level.upTo = strip.hi;
        jobs.push_back(
            {rows.work.data(), first, last, strip.hi, &level, columns, size, false, false,
             rows.scratch.data(),
             m_cursors.data() + static_cast<std::ptrdiff_t>(job) * columns * m_cursorSlots,
             rows.carries.data(), true, nullptr, false});
    }

    if (!m_crew || m_crew->size() < count)
        m_crew = std::make_unique<ThreadCrew>(count - 1);
    m_asideStopped.store(false, std::memory_order_relaxed);
    m_crew->run(count, [&jobs, this](int32_t job) {
        const Sweep &run = jobs[static_cast<std::size_t>(job)];
        for (int32_t column = 0; column < run.parts; ++column)
            sweepPart(run, column);
    });
    if (m_asideStopped.load(std::memory_order_relaxed)) {
        // Some blocks were left undone: none is kept, and the stop asked for throws.
        for (int32_t job = 0; job < count; ++job)
            levelOf(job).rows = 0;
        m_control->poll();
    }
    for (int32_t job = 0; job < count; ++job)
        levelOf(job).block = block - job;
    if (m_control)
        m_control->addRowsDone(m_levels[k].rows);
    return true;
}

void BitRowMatcher::countRow(int64_t words)
{
    ++m_uncounted.rows;
    m_uncounted.words += words + kWordsPerRowStart;
    if (m_uncounted.words < kWordsPerPoll)
        return;
    m_control->addRowsDone(m_uncounted.rows);
    m_uncounted.rows = 0;
    m_uncounted.words = 0;
}

bool BitRowMatcher::isThreshold(int32_t i, int32_t j)
{
    return ((rowWord(i, j >> 6) >> (j & 63)) & 1) == 0;
}

// The largest threshold of row i below B index jb, or -1.
int32_t BitRowMatcher::highestThresholdBelow(int32_t i, int32_t jb)
{
    int32_t w = (jb - 1) >> 6;
    uint64_t clear = ~rowWord(i, w);
    const int32_t bits = jb - w * 64;
    if (bits < 64)
        clear &= (uint64_t{1} << bits) - 1;
    while (clear == 0) {
        if (--w < 0)
            return -1;
        clear = ~rowWord(i, w);
    }
    return w * 64 + 63 - std::countl_zero(clear);
}

} // namespace Tandor::KestDiff
