#pragma once

#include <cstdint>

namespace Tandor::KestDiff {

// How the bit rows share their work between threads. Each row is cut into as many parts as
// there are threads, left to right; a thread runs its part of each row in turn, and takes the
// carry into its first word from the thread on its left once that one has done the same row.
// So the threads run as a wavefront, each a row or so behind the one on its left.
struct RowThreading
{
    // Threads in all, the caller's included; 0 follows the machine (one per core).
    int32_t threads = 0;
    // The narrowest part of a row worth a thread, in 64-bit words: narrower parts hand their
    // carries on so often that the waiting costs more CPU than the second thread saves wall time.
    int32_t partWords = 768;
    // The least work (words of all rows together) a run over rows must have to be split.
    int64_t sweepWords = int64_t{1} << 20;
    // Rows between two places where the parts are cut anew, as the band moves right; the
    // threads wait for one another there.
    int32_t segmentRows = 16384;
};

// Uses the given setting from now on (tests and measurements). Not for use while comparisons
// run.
void setRowThreading(const RowThreading &threading);
const RowThreading &rowThreading();
// The threads the bit rows may use: the setting's count, or the machine's cores when it is 0.
int32_t rowThreadCount();

} // namespace Tandor::KestDiff
