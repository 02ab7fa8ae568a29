/*
 * Finds the application icon in a list of folders and keeps the first picture that loads. The kept
 * picture and the test folders live in function-local statics, and replacing the folders also
 * drops the picture, so that the next call searches again.
 */
#include "aux_windows/TandorIcon.h"

#include <QCoreApplication>
#include <QDir>

namespace Tandor {

namespace {

const QString kIconFile = QStringLiteral("Tandor Icon.png");

// A static inside a function is built on first use; a QPixmap at namespace scope would be built
// before the GUI application exists.
QPixmap &cachedIcon()
{
    static QPixmap icon;
    return icon;
}

QStringList &folderOverride()
{
    static QStringList folders;
    return folders;
}

} // namespace

namespace TandorIconLookup {

QStringList folders()
{
    if (!folderOverride().isEmpty())
        return folderOverride();
    return {
        QDir::cleanPath(QCoreApplication::applicationDirPath() +
                        QStringLiteral("/../share/tandor")),
        QStringLiteral(TANDOR_SOURCE_RESOURCES "/icon"),
    };
}

void setFoldersForTesting(const QStringList &folders)
{
    folderOverride() = folders;
    cachedIcon() = QPixmap();
}

} // namespace TandorIconLookup

QPixmap TandorIcon()
{
    QPixmap &icon = cachedIcon();
    // Only a successful load is stored, so a null picture means that the search has to run again.
    if (!icon.isNull())
        return icon;
    const QStringList folders = TandorIconLookup::folders();
    for (const QString &folder : folders) {
        QPixmap picture;
        if (picture.load(QDir(folder).filePath(kIconFile))) {
            icon = picture;
            break;
        }
    }
    return icon;
}

} // namespace Tandor
