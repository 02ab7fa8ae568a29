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
};

// Uses the given form from now on (Widest: the widest the processor runs). Returns false, and
// changes nothing, when the processor lacks it. Not for use while comparisons run.
bool setRowWidth(RowWidth width);
// The form in use.
RowWidth rowWidth();

uint64_t updateRowWords(uint64_t *row, const uint64_t *mask, int32_t count, uint64_t carry);
// The same from the words of the row before, kept elsewhere: row = step(from).
uint64_t updateRowWords(uint64_t *row, const uint64_t *from, const uint64_t *mask, int32_t count,
                        uint64_t carry);

} // namespace Tandor::KestDiff
