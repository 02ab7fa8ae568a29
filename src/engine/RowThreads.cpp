/*
 * Holds one process-wide setting, read and replaced without a lock, and resolves its thread count
 * on each call.
 */
#include "engine/RowThreads.h"

#include <algorithm>
#include <thread>

namespace Tandor::KestDiff {

namespace {

RowThreading g_threading;

} // namespace

void setRowThreading(const RowThreading &threading)
{
    g_threading = threading;
}

const RowThreading &rowThreading()
{
    return g_threading;
}

int32_t rowThreadCount()
{
    if (g_threading.threads > 0)
        return g_threading.threads;
    // hardware_concurrency may return 0 when unknown, hence the floor.
    static const auto cores =
        static_cast<int32_t>(std::max(1u, std::thread::hardware_concurrency()));
    return cores;
}

} // namespace Tandor::KestDiff
