#pragma once

#include <QString>

// The floor of a comparison of two files in the window: what two plain panes need to take the
// decoded texts (time, and the memory their documents hold), and the engine's own time on the
// texts' lines. Measured by the benchmark started again with `--floor A B`, in a process of its
// own, so that it starts from the same untouched memory as a launch does instead of reusing what a
// window freed.
void printFloor(const QString &a, const QString &b);
// Starts this program again as `--floor A B`, its table rows going to standard output.
void printFloorInOwnProcess(const QString &a, const QString &b);
