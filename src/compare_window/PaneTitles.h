#pragma once

#include <QString>

#include <array>

namespace Tandor {

// The shortest ends of two paths, in whole components, that tell them apart: their file names
// when those differ; else the file names with as many of their folders as it takes
// ("3.12/argparse.py" and "3.13/argparse.py"). A path that runs out of folders first is given
// whole, and so are two equal paths.
std::array<QString, 2> distinguishingEnds(const QString &a, const QString &b);

} // namespace Tandor
