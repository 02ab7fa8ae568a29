#pragma once

#include <QString>

class QMimeData;

namespace Tandor {

// The file-type set of the program. Its one member, Any, accepts files of every type and creator,
// with or without an extension.
class FileTypes
{
public:
    struct FileType
    {
        QString name;
        QString extensions;
        QString macType;
        QString macCreator;
        // True for every local file a drag carries; Any has no extension or type filter.
        bool accepts(const QString &localPath) const;
    };

    static const FileType &Any();
    // True when the drag carries at least one local file that the type accepts.
    static bool dragCarriesFileOf(const FileType &type, const QMimeData *mime);
};

} // namespace Tandor
