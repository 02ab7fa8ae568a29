#pragma once

#include "folder_window/FolderRowsTable.h"
#include "folders/FolderTree.h"

#include <QAbstractItemModel>
#include <QIcon>
#include <QLocale>

#include <array>
#include <cstdint>
#include <functional>
#include <unordered_set>
#include <vector>

namespace Tandor {

// The rows of the folder window over a scan's tree, which it reads and never copies: a folder's
// rows are made only when the view opens the folder above it (fetchMore), as a list of the
// positions of its children that pass the filters, so an entry that is never shown costs the
// model nothing. Each
// index carries the entry of its parent folder; its own entry is that folder's child at the
// row's position.
//
// The scan's tree changes only when its changes are taken; update() then inserts the rows of the
// folders listed, removes those the filters now hide, and says which rows changed.
class FolderModel : public QAbstractItemModel
{
    Q_OBJECT
public:
    enum Column { NameColumn, StateColumn, SizeA, TimeA, SizeB, TimeB, ColumnCount };
    // Roles beyond Qt's: the entry of an index (Folders::EntryId), its state (Folders::State).
    enum Role { EntryRole = Qt::UserRole + 1, StateRole };

    explicit FolderModel(QObject *parent = nullptr);

    // The tree whose rows are shown (nullptr for none); the rows start anew.
    void setTree(const Folders::FolderTree *tree);
    const Folders::FolderTree *tree() const { return m_tree; }
    // What a take of the scan's changes brought into the tree.
    void update(const std::vector<Folders::EntryId> &listed,
                const std::vector<Folders::EntryId> &decided);
    // Whether the view shows a folder's rows (it is open); changes of rows it does not show are
    // not signalled. Without a test, every folder counts as open.
    void setOpenTest(std::function<bool(const QModelIndex &)> test)
    {
        m_openTest = std::move(test);
    }
    // Called when the view opens a folder present on one side only, which the scan did not go
    // into: its listing is to be asked for; update() then brings its rows, as for any folder.
    void setListingRequest(std::function<void(Folders::EntryId)> request)
    {
        m_listingRequest = std::move(request);
    }
    // The scan ended before every state was known: what is still Pending says so.
    void setIncomplete(bool incomplete);

    // Which entries are shown: entries the same on both sides, present only in A, only in B.
    // Differences, errors and entries not yet known always are.
    // Switching them starts the rows anew (a reset).
    void setShown(bool same, bool onlyA, bool onlyB);
    bool passes(Folders::EntryId e) const;

    Folders::EntryId entryOf(const QModelIndex &index) const;
    // The index of an entry, its folders opened for it (fetched); invalid when a filter hides it
    // or one of its folders.
    QModelIndex indexOf(Folders::EntryId e);
    // The same without opening folders: invalid unless its folder's rows are made.
    QModelIndex shownIndexOf(Folders::EntryId e) const;
    // The folders whose rows are made (in no order).
    std::vector<Folders::EntryId> fetchedFolders() const;
    // Whether the entry is a pair of folders (its state comes from what is below it).
    bool isFolderPair(Folders::EntryId e) const;
    bool isFolder(Folders::EntryId e) const;
    // Whether the entry is a folder on one side only (its contents, once listed, are not counted).
    bool isOneSidedFolder(Folders::EntryId e) const;

    // Counts of the entries decided so far, folder pairs left out.
    struct Counts
    {
        uint64_t differ = 0; // different, kinds differ, errors
        uint64_t onlyA = 0;
        uint64_t onlyB = 0;
        uint64_t same = 0;
        uint64_t pending = 0; // entries found and not yet decided
    };
    const Counts &counts() const { return m_counts; }

    // The word of a state, as the State column shows it ("same", "differs", ...).
    static QString stateWord(Folders::State state);

    // QAbstractItemModel
    QModelIndex index(int row, int column, const QModelIndex &parent = {}) const override;
    QModelIndex parent(const QModelIndex &child) const override;
    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    bool hasChildren(const QModelIndex &parent = {}) const override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    using EntryId = Folders::EntryId;
    // The positions of a fetched folder's children that are shown, in order.
    using Rows = FolderRowsTable::Rows;

    const Rows *rowsOf(EntryId folder) const;
    Rows shownChildren(EntryId folder) const;
    // The index of a folder's own row (the root: the invalid index).
    QModelIndex folderIndex(EntryId folder) const;
    // Brings a fetched folder's rows to what the filters show now: removes and inserts runs.
    void refilter(EntryId folder);
    void forgetBelow(EntryId gone);
    bool isOpen(EntryId folder) const;
    // Gives a folder its rows, unannounced, if it has none yet: stale, made when first asked.
    void prepareRows(EntryId folder);
    // Makes the rows of the folders among a folder's rows (fetchMore).
    void prepareChildren(EntryId folder);
    // Brings the counts to the entry's state now.
    void count(EntryId e);
    QVariant stateText(EntryId e) const;

    const Folders::FolderTree *m_tree = nullptr;
    // Made when first asked for, by const readers too.
    mutable FolderRowsTable m_rows;
    // The folders whose child folders' rows are made (fetched, in the view's terms).
    std::unordered_set<EntryId> m_prepared;
    Counts m_counts;
    // The state each entry is counted under, by entry; kUncounted for none yet.
    std::vector<uint8_t> m_countedAs;
    bool m_showSame = true;
    bool m_showOnlyA = true;
    bool m_showOnlyB = true;
    bool m_incomplete = false;
    std::function<bool(const QModelIndex &)> m_openTest;
    std::function<void(Folders::EntryId)> m_listingRequest;
    // File and folder.
    mutable std::array<QIcon, 2> m_icons;
    // Numbers grouped by thousands the same way everywhere: "8,123".
    const QLocale m_locale{QLocale::English, QLocale::UnitedStates};
};

} // namespace Tandor
