/*
 * Decides whether a drag holds a local file of a given type, by testing each URL's path against
 * the type's suffixes until one matches.
 */
#include "files/FileTypes.h"

#include <QMimeData>
#include <QUrl>

namespace Tandor {

bool FileTypes::FileType::accepts(const QString &localPath) const
{
    if (localPath.isEmpty())
        return false;
    if (extensions.isEmpty() && macType == QLatin1String("????"))
        return true;
    // ".txt;;.md" gives two suffixes; an empty part would match every path, since every string
    // ends with the empty one.
    const QStringList exts = extensions.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString &ext : exts) {
        if (localPath.endsWith(ext, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

const FileTypes::FileType &FileTypes::Any()
{
    static const FileType any{QStringLiteral("any"), QString(), QStringLiteral("????"),
                              QStringLiteral("????")};
    return any;
}

bool FileTypes::dragCarriesFileOf(const FileType &type, const QMimeData *mime)
{
    if (!mime || !mime->hasUrls())
        return false;
    const QList<QUrl> urls = mime->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile() && type.accepts(url.toLocalFile()))
            return true;
    }
    return false;
}

} // namespace Tandor
