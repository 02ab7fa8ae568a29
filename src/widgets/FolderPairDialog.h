#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace Tandor {

// Asks for two folders, A and then B, in window-modal folder dialogs that do not block; `chosen`
// gets both once the second is chosen (a dialog cancelled ends the question). The dialogs are
// named "folderDialogA" and "folderDialogB".
class FolderPairDialog
{
public:
    using Chosen = std::function<void(const QString &a, const QString &b)>;

    static void ask(QWidget *parent, const QString &startFolder, Chosen chosen);

    FolderPairDialog() = delete;
};

} // namespace Tandor
