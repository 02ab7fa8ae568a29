#pragma once

#include <QElapsedTimer>

#include <sys/resource.h>

// Milliseconds since the timer started, and the process's peak resident memory in megabytes:
// the two measures the window benchmarks report.
inline double ms(const QElapsedTimer &t)
{
    return t.nsecsElapsed() / 1e6;
}

inline double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}
