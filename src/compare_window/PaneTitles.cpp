#include "compare_window/PaneTitles.h"

#include <QStringList>

#include <algorithm>

namespace Tandor {

namespace {

// The last `count` components of `parts`, joined; the whole path when it has fewer.
QString lastComponents(const QString &path, const QStringList &parts, qsizetype count)
{
    if (count > parts.size())
        return path;
    return parts.mid(parts.size() - count).join(QLatin1Char('/'));
}

} // namespace

std::array<QString, 2> distinguishingEnds(const QString &a, const QString &b)
{
    const QStringList partsA = a.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList partsB = b.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const qsizetype most = std::min(partsA.size(), partsB.size());
    // Components, counted from the end, that both paths share.
    qsizetype shared = 0;
    while (shared < most &&
           partsA[partsA.size() - 1 - shared] == partsB[partsB.size() - 1 - shared])
        ++shared;
    const qsizetype count = std::max<qsizetype>(shared + 1, 1);
    return {lastComponents(a, partsA, count), lastComponents(b, partsB, count)};
}

} // namespace Tandor
