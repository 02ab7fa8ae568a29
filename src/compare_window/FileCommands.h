#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>

class QMimeData;
class QWidget;

namespace Tandor {

class DragItem;
class PaneLoading;
class TextPane;

// How files reach the two panes from the window: drops (on a pane, or anywhere else in the
// window), the File menu's open dialogs, Swap Panes and Reload. A drop and a dialog give their
// files to one road, openPair; the loading itself, the reading ahead and the holds of the
// comparison are the PaneLoading's it is handed.
class FileCommands : public QObject
{
    Q_OBJECT
public:
    // Takes the files dropped on `window` and its controls: those dropped on a pane go to that
    // pane, those dropped anywhere else to pane A. Open dialogs are shown over `window`.
    FileCommands(QWidget &window, std::array<TextPane *, 2> panes, PaneLoading &loading,
                 QObject *parent = nullptr);

    // One or two files for the panes: the first into pane `index`, the second into the other
    // pane; further files are ignored. The second is read while the first loads, and the texts
    // are compared once both are in. A file that cannot be loaded is told on standard error, and
    // the other file is loaded all the same.
    void openPair(const QStringList &files, int index);
    // The files of a drop on pane `index` (0 for a drop outside the panes), through openPair;
    // a drop of two folders is a folder comparison (foldersChosen). The window's own drops come
    // here once their drop event has been delivered.
    void drop(DragItem &item, int index);
    // The files a drop gives the panes: its first item's file and, when its second item carries
    // one, that file; nothing when the first item carries none.
    static QStringList droppedFiles(DragItem item);

    // Asks for a file for pane `index` in a window-modal file dialog, or for both when `index` is
    // -1 (the first file chosen goes to pane A, the second to B); the choice goes to openPair
    // once the dialog has closed.
    void askForFiles(int index);
    // Asks for two folders, A then B, in dialogs that do not block; the choice is foldersChosen.
    void askForFolders();
    // Exchanges the panes' contents; nothing happens while a text is coming in, which would land
    // in the pane it was meant for.
    void swapPanes();
    // Reads pane `index`'s own file again, keeping the pane's top line; a pane that shows no file
    // of its own stays as it is.
    void reload(int index);
    // Both panes' files, read again, compared once both are in.
    void reloadBoth();

Q_SIGNALS:
    // A drop or a dialog is about to give the panes other files.
    void filesOpening();
    // Two folders were dropped, or chosen in the folder dialogs, to be compared as trees.
    void foldersChosen(const QString &folderA, const QString &folderB);

private:
    void takeDrops();
    // Takes the files of a drop on pane `index` now and opens them once the event loop runs.
    void dropLater(const QMimeData *mime, int index);
    void openDropped(const QStringList &files, int index);
    // The folder an open dialog for pane `index` starts in.
    QString dialogFolder(int index) const;

    QWidget &m_window;
    std::array<TextPane *, 2> m_panes;
    PaneLoading &m_loading;
};

} // namespace Tandor
