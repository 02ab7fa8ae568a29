/*
 * Opens a row's two files through the host and steps between differing files in tree order.
 * openDifferingFile starts from the current row, lets differingFileFrom walk the scan's tree by
 * entry number, then selects the row found and passes it to openEntry. The walk takes states from
 * the scan's tree and asks the model what the filters let through, so the model must be showing
 * that same tree.
 */
#include "folder_window/FolderWin.h"

#include "files/LocalPath.h"
#include "folder_window/EntryName.h"
#include "folder_window/FolderModel.h"
#include "folder_window/FolderTreeView.h"
#include "folders/FolderScan.h"
#include "widgets/WindowHost.h"

namespace Tandor {

using Folders::EntryId;
using Folders::FolderTree;

bool FolderWin::openEntry(const QModelIndex &index)
{
    if (!m_scan || !index.isValid())
        return false;
    const EntryId e = m_model->entryOf(index);
    if (e == Folders::kNoEntry || m_model->isFolderPair(e))
        return false;
    // A side that holds no file (absent, a folder, a special file) is the empty text.
    std::array<QString, 2> paths;
    for (int side : {0, 1}) {
        if (m_scan->tree().side(e, side).kind == Folders::Kind::File)
            paths[size_t(side)] =
                LocalPath::fromBytes(QByteArray::fromStdString(m_scan->pathOf(e, side)));
    }
    // Neither side holds a file, as with a fifo facing a missing name: there is no text to
    // compare.
    if (paths[0].isEmpty() && paths[1].isEmpty())
        return false;
    const QString name = shownEntryName(QByteArray::fromStdString(m_scan->tree().relativePath(e)));
    m_host.compareFiles(paths[0], paths[1], name);
    return true;
}

EntryId FolderWin::differingFileFrom(EntryId from, int step) const
{
    const FolderTree &tree = m_scan->tree();
    const auto lastChild = [&](EntryId folder) {
        // Children of one folder have consecutive numbers: with first child 10 and 3 children, the
        // last is 12. The folder must have at least one child.
        return tree.firstChild(folder) + tree.childCount(folder) - 1;
    };
    // Whether the walk goes below a folder: it is shown and something below it differs.
    const auto goesInto = [&](EntryId e) {
        return tree.isListed(e) && tree.childCount(e) > 0 && tree.differencesBelow(e) > 0 &&
               (e == FolderTree::root() || m_model->passes(e));
    };
    const auto isCandidate = [&](EntryId e) {
        // A Pending file is no difference yet, so during a scan the walk passes over it.
        return e != FolderTree::root() && Folders::isDifference(tree.state(e)) &&
               !m_model->isFolder(e) && m_model->passes(e);
    };
    EntryId e = from;
    for (;;) {
        if (step > 0) {
            if (goesInto(e)) {
                e = tree.firstChild(e);
            } else {
                // The next sibling, or that of the nearest folder above that has one.
                for (;;) {
                    // Climbing reached the root, so nothing follows; the walk does not wrap round.
                    if (e == FolderTree::root())
                        return from;
                    const EntryId up = tree.parent(e);
                    if (e < lastChild(up)) {
                        ++e;
                        break;
                    }
                    e = up;
                }
            }
        } else {
            if (e == FolderTree::root()) {
                if (!goesInto(e))
                    return from;
                e = lastChild(e);
            } else if (e == tree.firstChild(tree.parent(e))) {
                e = tree.parent(e);
                if (e == FolderTree::root())
                    return from;
                // Skips the descent below, which would lead straight back into the folder just
                // left.
                continue;
            } else {
                --e;
            }
            // The last entry below it, in the order of the tree.
            while (goesInto(e))
                e = lastChild(e);
        }
        if (isCandidate(e))
            return e;
    }
}

bool FolderWin::openDifferingFile(int step)
{
    if (!m_scan)
        return false;
    EntryId from = m_model->entryOf(m_view->currentIndex());
    // With no current row, step 1 looks from the top of the tree and -1 from its end.
    if (from == Folders::kNoEntry)
        from = FolderTree::root();
    const EntryId next = differingFileFrom(from, step);
    if (next == from)
        return false;
    const QModelIndex index = m_model->indexOf(next);
    if (!index.isValid())
        return false;
    for (QModelIndex up = index.parent(); up.isValid(); up = up.parent())
        m_view->expand(up);
    m_view->setCurrentIndex(index);
    m_view->scrollTo(index);
    return openEntry(index);
}

} // namespace Tandor
