/*
 * Sets up the tree view, opens folders in bulk and reports the row the user chooses. A double
 * click and a plain Return both end in entryChosen, and what is done with the entry is left to
 * whoever is connected.
 */
#include "folder_window/FolderTreeView.h"

#include "folder_window/FolderRowDelegate.h"

#include <QHeaderView>
#include <QKeyEvent>

namespace Tandor {

FolderTreeView::FolderTreeView(QWidget *parent)
    : QTreeView(parent)
{
    setUniformRowHeights(true);
    setItemDelegate(new FolderRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setAllColumnsShowFocus(true);
    // The doubleClicked handler below opens and closes folders itself; with this on as well, a
    // double click would toggle a folder twice.
    setExpandsOnDoubleClick(false);
    header()->setStretchLastSection(false);
    header()->setSectionResizeMode(QHeaderView::Interactive);
    connect(this, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex &index) {
        if (model() && model()->hasChildren(index))
            setExpanded(index, !isExpanded(index));
        Q_EMIT entryChosen(index);
    });
}

void FolderTreeView::expandAllOf(const QModelIndexList &folders)
{
    if (folders.isEmpty())
        return;
    // While a layout is pending, expanding only records the folder; the one layout that follows
    // places every row.
    scheduleDelayedItemsLayout();
    for (const QModelIndex &folder : folders)
        expand(folder);
}

void FolderTreeView::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier && currentIndex().isValid()) {
        Q_EMIT entryChosen(currentIndex());
        // The base class does not see the key in this case; with a modifier held or no current row
        // it does.
        return;
    }
    QTreeView::keyPressEvent(event);
}

} // namespace Tandor
