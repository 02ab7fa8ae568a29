/*
 * Formats a byte count in units of 1024. Whole KB and MB round down, so 2047 bytes give "1 KB"; GB
 * keep one decimal.
 */
#include "files/SizeText.h"

#include <algorithm>

namespace Tandor {

QString sizeText(qint64 bytes)
{
    constexpr qint64 kilo = 1024;
    if (bytes < kilo * kilo)
        return QStringLiteral("%1 KB").arg(std::max<qint64>(bytes / kilo, bytes > 0 ? 1 : 0));
    if (bytes < kilo * kilo * kilo)
        return QStringLiteral("%1 MB").arg(bytes / (kilo * kilo));
    return QStringLiteral("%1 GB").arg(double(bytes) / double(kilo * kilo * kilo), 0, 'f', 1);
}

} // namespace Tandor
