#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QTimer>

#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <string>

// Milliseconds since the timer started, the calling thread's CPU time, and the process's peak
// and present resident memory in megabytes: the measures the window benchmarks report.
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

inline double residentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

// The peak resident memory since the last resetPeakMemory() (or since the start), in megabytes:
// Linux resets the peak it keeps for the process (VmHWM) when asked through clear_refs.
inline void resetPeakMemory()
{
    if (FILE *refs = std::fopen("/proc/self/clear_refs", "w")) {
        std::fputs("5", refs);
        std::fclose(refs);
    }
}

inline double peakMegabytesSinceReset()
{
    double kilobytes = 0;
    if (FILE *status = std::fopen("/proc/self/status", "r")) {
        char line[256];
        while (std::fgets(line, sizeof line, status)) {
            if (std::sscanf(line, "VmHWM: %lf", &kilobytes) == 1)
                break;
        }
        std::fclose(status);
    }
    return kilobytes / 1024.0;
}

inline double threadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// The mean and the longest of several timings, in milliseconds.
struct Spread
{
    double mean = 0;
    double max = 0;
};

// Times step(0), ..., step(count - 1), each on its own.
template<typename F> Spread timeEach(int count, F &&step)
{
    Spread s;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer t;
        t.start();
        step(i);
        const double took = ms(t);
        s.mean += took / count;
        s.max = std::max(s.max, took);
    }
    return s;
}

// The CPU time of the whole process (every thread, user and system), in milliseconds.
inline double processCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

// Runs the event loop until `done` holds, sleeping between events (processEvents with a time
// limit polls without sleeping, which on a machine of two cores takes one from the threads being
// measured); a timer wakes the loop every 5 ms to look at `done`.
template<typename F> void spinUntil(F &&done)
{
    QTimer wake;
    wake.start(5);
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One row of a table of figures, and the table's head.
inline void row(const char *what, double value, const char *unit = "ms")
{
    std::printf("| %-56s | %10.2f %-3s |\n", what, value, unit);
}

inline void textRow(const char *what, const char *value)
{
    std::printf("| %-56s | %14s |\n", what, value);
}

inline void row(const QString &what, double value, const char *unit = "ms")
{
    row(what.toUtf8().constData(), value, unit);
}

inline void textRow(const QString &what, const QString &value)
{
    textRow(what.toUtf8().constData(), value.toUtf8().constData());
}

inline void tableHead()
{
    std::printf("| %-56s | %14s |\n|%s|%s|\n", "step", "figure", std::string(58, '-').c_str(),
                std::string(16, '-').c_str());
}

// The longest gap between two turns of the event loop while `counting` holds, in wall time and
// in the user-interface thread's own CPU time: on a loaded machine a wall gap can be the thread
// waiting for a core, which the CPU time tells apart from work done on the thread. A timer posting
// every 10 ms records the gaps; finish() counts the stretch from its last turn up to the call.
class GapWatch
{
public:
    template<typename F> explicit GapWatch(F counting)
    {
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, [this, counting] { turn(counting()); });
        m_clock.start();
        m_last = counting() ? 0 : -1;
        m_lastCpu = threadCpuMs();
        m_timer.start();
    }
    GapWatch()
        : GapWatch([] { return true; })
    {
    }
    void finish()
    {
        turn(true);
        m_timer.stop();
    }
    double longest() const { return m_longest; }
    double longestCpu() const { return m_longestCpu; }

private:
    void turn(bool on)
    {
        const double now = ms(m_clock);
        const double cpu = threadCpuMs();
        if (on && m_last >= 0) {
            m_longest = std::max(m_longest, now - m_last);
            m_longestCpu = std::max(m_longestCpu, cpu - m_lastCpu);
        }
        m_last = on ? now : -1;
        m_lastCpu = cpu;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    double m_last = -1;
    double m_lastCpu = 0;
    double m_longest = 0;
    double m_longestCpu = 0;
};
