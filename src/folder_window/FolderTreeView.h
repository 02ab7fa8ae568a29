#pragma once

#include <QTreeView>

namespace Tandor {

// The tree of the folder window: rows of one height (so the view lays out only the rows on
// screen), Enter or a double click on a row chosen.
class FolderTreeView : public QTreeView
{
    Q_OBJECT
public:
    explicit FolderTreeView(QWidget *parent = nullptr);

    // Opens many folders at once: the view lays out its rows once, after the last.
    void expandAllOf(const QModelIndexList &folders);

Q_SIGNALS:
    // Enter, Return or a double click on the row of `index`.
    void entryChosen(const QModelIndex &index);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace Tandor
