#pragma once

#include <cstdint>

namespace Tandor::KestDiff {

// The word loop of one bit-row step, V' = (V + (V & M)) | (V & ~M) over words [0, count), with
// the carry in and out. The widest form the processor runs is chosen at start-up; tests and
// measurements can force a narrower one.
enum class RowWidth {
    Widest,
    Words64,
    Avx2,
    Avx512,
    // AVX2 with several rows in flight: a run of rows is computed along anti-diagonals, each
    // lane of a vector on its own row, a word behind the row before it (see updateRowsInFlight).
    Avx2Rows,
};

// Uses the given form from now on (Widest: the widest the processor runs, with rows in flight
// where it has AVX2 but not AVX-512). Returns false, and changes nothing, when the processor
// lacks it. Not for use while comparisons run.
bool setRowWidth(RowWidth width);
// The form in use.
RowWidth rowWidth();

uint64_t updateRowWords(uint64_t *row, const uint64_t *mask, int32_t count, uint64_t carry);
// The same from the words of the row before, kept elsewhere: row = step(from).
uint64_t updateRowWords(uint64_t *row, const uint64_t *from, const uint64_t *mask, int32_t count,
                        uint64_t carry);

// One of the rows a run in flight computes: its mask (indexed by word: mask[w] for the row's
// word w; the three words on either side of lo..hi may be read and are ignored), its window
// lo..hi, and the carry into word lo, which becomes the carry out of word hi.
struct RowInFlight
{
    const uint64_t *mask;
    int32_t lo;
    int32_t hi;
    uint64_t carry;
};

// Rows a run in flight computes at once.
constexpr int32_t kRowsInFlight = 16;

// Whether the form in use computes runs of rows in flight.
bool rowsInFlight();

// Computes kRowsInFlight consecutive rows in place: rows[k] is the k-th, from the row as the
// one before the first left it. Each row changes only inside its window, the same as
// updateRowWords over lo..hi; words of a row outside its window keep the row before's values.
void updateRowsInFlight(uint64_t *row, RowInFlight *rows);

} // namespace Tandor::KestDiff
