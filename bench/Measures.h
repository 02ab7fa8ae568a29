#pragma once

#include <QElapsedTimer>

#include <sys/resource.h>
#include <time.h>

// Milliseconds since the timer started, the calling thread's CPU time, and the process's peak
// resident memory in megabytes: the measures the window benchmarks report.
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

inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}
