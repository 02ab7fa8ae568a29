#include "folder_window/FolderModel.h"

#include "folder_window/EntryName.h"

#include <QApplication>
#include <QBrush>
#include <QColor>
#include <QDateTime>
#include <QLocale>
#include <QStyle>

#include <algorithm>
#include <utility>

namespace Tandor {

using Folders::EntryId;
using Folders::Kind;
using Folders::State;

namespace {

constexpr uint8_t kUncounted = 0xFF;

QString sideName(int side)
{
    return side == 0 ? QStringLiteral("A") : QStringLiteral("B");
}

// The tint of a state's cell and the colour of its row's name; the word beside it says the same
// without colour.
QColor stateTint(State state)
{
    switch (state) {
    case State::Pending: return QColor(230, 230, 230);
    case State::Same: return QColor(214, 234, 255);
    case State::Different: return QColor(255, 214, 102);
    case State::OnlyA: return QColor(255, 190, 190);
    case State::OnlyB: return QColor(190, 235, 190);
    case State::KindsDiffer: return QColor(230, 200, 255);
    case State::Error: return QColor(255, 120, 120);
    }
    return {};
}

QColor nameColour(State state)
{
    switch (state) {
    case State::Different: return QColor(150, 80, 0);
    case State::OnlyA: return QColor(170, 0, 0);
    case State::OnlyB: return QColor(0, 120, 0);
    case State::KindsDiffer: return QColor(110, 0, 160);
    case State::Error: return QColor(200, 0, 0);
    case State::Pending:
    case State::Same: break;
    }
    return {};
}

QString kindWord(Kind kind)
{
    switch (kind) {
    case Kind::Absent: return QStringLiteral("absent");
    case Kind::File: return QStringLiteral("file");
    case Kind::Folder: return QStringLiteral("folder");
    case Kind::Symlink: return QStringLiteral("symbolic link");
    case Kind::Fifo: return QStringLiteral("fifo");
    case Kind::CharDevice: return QStringLiteral("character device");
    case Kind::BlockDevice: return QStringLiteral("block device");
    case Kind::Socket: return QStringLiteral("socket");
    case Kind::Unknown: return QStringLiteral("unknown");
    }
    return {};
}

} // namespace

FolderModel::FolderModel(QObject *parent)
    : QAbstractItemModel(parent)
{
}

QString FolderModel::stateWord(State state)
{
    switch (state) {
    case State::Pending: return QStringLiteral("…");
    case State::Same: return QStringLiteral("same");
    case State::Different: return QStringLiteral("differs");
    case State::OnlyA: return QStringLiteral("only in A");
    case State::OnlyB: return QStringLiteral("only in B");
    case State::KindsDiffer: return QStringLiteral("kinds differ");
    case State::Error: return QStringLiteral("error");
    }
    return {};
}

void FolderModel::setTree(const Folders::FolderTree *tree)
{
    beginResetModel();
    m_tree = tree;
    m_rows.clear();
    m_prepared.clear();
    m_counts = {};
    m_countedAs.clear();
    m_incomplete = false;
    endResetModel();
}

void FolderModel::setIncomplete(bool incomplete)
{
    if (m_incomplete == incomplete)
        return;
    m_incomplete = incomplete;
    // Every Pending row now reads "not known".
    for (EntryId folder : fetchedFolders()) {
        if (!isOpen(folder))
            continue;
        const Rows *rows = rowsOf(folder);
        if (!rows->empty())
            Q_EMIT dataChanged(index(0, 0, folderIndex(folder)),
                               index(int(rows->size()) - 1, ColumnCount - 1, folderIndex(folder)));
    }
}

bool FolderModel::isFolder(EntryId e) const
{
    return m_tree->side(e, 0).kind == Kind::Folder || m_tree->side(e, 1).kind == Kind::Folder;
}

bool FolderModel::isFolderPair(EntryId e) const
{
    return m_tree->side(e, 0).kind == Kind::Folder && m_tree->side(e, 1).kind == Kind::Folder;
}

bool FolderModel::isOneSidedFolder(EntryId e) const
{
    const State state = m_tree->state(e);
    return e != Folders::FolderTree::root() && (state == State::OnlyA || state == State::OnlyB) &&
           isFolder(e);
}

bool FolderModel::passes(EntryId e) const
{
    switch (m_tree->state(e)) {
    case State::Same: return m_showSame;
    case State::OnlyA: return m_showOnlyA;
    case State::OnlyB: return m_showOnlyB;
    case State::Pending:
    case State::Different:
    case State::KindsDiffer:
    case State::Error: return true;
    }
    return true;
}

// The rows start anew: removing runs row by row costs the view (and every persistent index)
// far more than one reset when many folders are open. The folders fetched stay fetched, those
// the filters still show; the window opens again those that were open.
void FolderModel::setShown(bool same, bool onlyA, bool onlyB)
{
    if (same == m_showSame && onlyA == m_showOnlyA && onlyB == m_showOnlyB)
        return;
    beginResetModel();
    m_showSame = same;
    m_showOnlyA = onlyA;
    m_showOnlyB = onlyB;
    if (m_tree) {
        // Folders above their children (a child's entry comes after its folder's).
        std::vector<EntryId> folders = fetchedFolders();
        std::sort(folders.begin(), folders.end());
        const std::unordered_set<EntryId> prepared = std::exchange(m_prepared, {});
        m_rows.clear();
        for (EntryId folder : folders) {
            const bool shown = folder == Folders::FolderTree::root() ||
                               (m_prepared.count(m_tree->parent(folder)) && passes(folder));
            if (!shown)
                continue;
            // Rows are made when the view asks for them: after a reset, for the folders it
            // opens again, not for every folder a level below them.
            if (folder == Folders::FolderTree::root())
                m_rows.emplace(folder, shownChildren(folder));
            else
                m_rows.emplace(folder, Rows(), true);
            if (prepared.count(folder))
                prepareChildren(folder);
        }
    }
    endResetModel();
}

std::vector<EntryId> FolderModel::fetchedFolders() const
{
    std::vector<EntryId> folders;
    folders.reserve(m_rows.size());
    m_rows.forEach([&folders](EntryId folder, const Rows &) { folders.push_back(folder); });
    return folders;
}

FolderModel::Rows FolderModel::shownChildren(EntryId folder) const
{
    Rows rows;
    if (!m_tree->isListed(folder))
        return rows;
    const EntryId first = m_tree->firstChild(folder);
    const uint32_t n = m_tree->childCount(folder);
    rows.reserve(n);
    for (uint32_t i = 0; i < n; ++i) {
        if (passes(first + i))
            rows.push_back(i);
    }
    rows.shrink_to_fit();
    return rows;
}

const FolderModel::Rows *FolderModel::rowsOf(EntryId folder) const
{
    Rows *rows = m_rows.find(folder);
    if (rows && m_rows.isStale(folder))
        m_rows.refresh(folder, shownChildren(folder));
    return rows;
}

// Prerequisite: `folder` is fetched, and its own row (if any) is still in its parent's rows.
void FolderModel::refilter(EntryId folder)
{
    // Rows not yet made are made as the filters are when asked for; the view knows none of them.
    if (m_rows.isStale(folder))
        return;
    const Rows now = shownChildren(folder);
    if (now == m_rows[folder])
        return;
    const QModelIndex parentIndex = folderIndex(folder);
    const EntryId first = m_tree->firstChild(folder);
    // Runs that go, from the last, so that the rows before them keep their numbers.
    for (size_t end = m_rows[folder].size(); end > 0;) {
        const Rows &rows = m_rows[folder];
        const auto kept = [&](size_t i) {
            return std::binary_search(now.begin(), now.end(), rows[i]);
        };
        if (kept(end - 1)) {
            --end;
            continue;
        }
        size_t start = end - 1;
        while (start > 0 && !kept(start - 1))
            --start;
        beginRemoveRows(parentIndex, int(start), int(end - 1));
        for (size_t k = start; k < end; ++k)
            forgetBelow(first + m_rows[folder][k]);
        Rows &current = m_rows[folder];
        current.erase(current.begin() + qsizetype(start), current.begin() + qsizetype(end));
        endRemoveRows();
        end = start;
    }
    // Runs that come, from the first.
    for (size_t i = 0, k = 0; k < now.size();) {
        Rows &current = m_rows[folder];
        if (i < current.size() && current[i] == now[k]) {
            ++i;
            ++k;
            continue;
        }
        size_t end = k;
        while (end < now.size() && (i >= current.size() || now[end] < current[i]))
            ++end;
        beginInsertRows(parentIndex, int(i), int(i + (end - k) - 1));
        current.insert(current.begin() + qsizetype(i), now.begin() + qsizetype(k),
                       now.begin() + qsizetype(end));
        if (m_prepared.count(folder)) {
            for (size_t n = k; n < end; ++n)
                prepareRows(first + now[n]);
        }
        endInsertRows();
        i += end - k;
        k = end;
    }
}

// A folder's rows go with its own row, and the rows of every folder fetched below it (a folder
// is fetched only below fetched folders, so one that is not has nothing fetched below).
void FolderModel::forgetBelow(EntryId gone)
{
    if (!m_rows.contains(gone))
        return;
    std::vector<EntryId> below;
    m_rows.forEach([&](EntryId folder, const Rows &) {
        EntryId up = folder;
        while (up != Folders::FolderTree::root() && up != gone)
            up = m_tree->parent(up);
        if (up == gone)
            below.push_back(folder);
    });
    for (EntryId folder : below) {
        m_prepared.erase(folder);
        m_rows.erase(folder);
    }
}

void FolderModel::prepareRows(EntryId folder)
{
    if (isFolder(folder) && !m_rows.contains(folder))
        m_rows.emplace(folder, Rows(), true);
}

void FolderModel::prepareChildren(EntryId folder)
{
    const Rows *rows = rowsOf(folder);
    if (!rows)
        return;
    const EntryId first = m_tree->firstChild(folder);
    for (uint32_t position : *rows)
        prepareRows(first + position);
    m_prepared.insert(folder);
}

void FolderModel::count(EntryId e)
{
    if (e >= m_countedAs.size())
        m_countedAs.resize(std::max<size_t>(m_tree->size(), e + 1), kUncounted);
    const auto adjust = [this](uint8_t as, int sign) {
        if (as == kUncounted)
            return;
        uint64_t *slot = nullptr;
        switch (State(as)) {
        case State::Pending: slot = &m_counts.pending; break;
        case State::Same: slot = &m_counts.same; break;
        case State::OnlyA: slot = &m_counts.onlyA; break;
        case State::OnlyB: slot = &m_counts.onlyB; break;
        case State::Different:
        case State::KindsDiffer:
        case State::Error: slot = &m_counts.differ; break;
        }
        *slot += uint64_t(int64_t(sign));
    };
    const uint8_t now = isFolderPair(e) ? kUncounted : uint8_t(m_tree->state(e));
    adjust(m_countedAs[e], -1);
    adjust(now, 1);
    m_countedAs[e] = now;
}

void FolderModel::update(const std::vector<EntryId> &listed, const std::vector<EntryId> &decided)
{
    if (!m_tree)
        return;
    // The folders whose rows may change: those with a child decided, and every fetched folder
    // above one, whose counts of differences below have changed.
    std::vector<EntryId> touched;
    for (EntryId folder : listed) {
        if (isOneSidedFolder(folder)) {
            // What a one-sided folder holds is shown, not counted: the folders above stay as
            // they were, and only its own row (its arrow) changes.
            if (m_rows.contains(folder)) {
                refilter(folder);
                const QModelIndex own = folderIndex(folder);
                if (own.isValid())
                    Q_EMIT dataChanged(own, own.siblingAtColumn(ColumnCount - 1));
            }
            continue;
        }
        const EntryId first = m_tree->firstChild(folder);
        for (uint32_t i = 0; i < m_tree->childCount(folder); ++i)
            count(first + i);
        if (m_rows.contains(folder))
            touched.push_back(folder);
    }
    for (EntryId e : decided) {
        count(e);
        if (e != Folders::FolderTree::root())
            touched.push_back(m_tree->parent(e));
    }
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    // Parents before children (a parent's entry comes before its children's): a folder hidden
    // goes with its rows before they are looked at.
    std::vector<EntryId> changedRows;
    for (EntryId folder : touched) {
        if (m_rows.contains(folder)) {
            refilter(folder);
            changedRows.push_back(folder);
        }
        for (EntryId up = folder; up != Folders::FolderTree::root();) {
            up = m_tree->parent(up);
            if (m_rows.contains(up))
                changedRows.push_back(up);
        }
    }
    std::sort(changedRows.begin(), changedRows.end());
    changedRows.erase(std::unique(changedRows.begin(), changedRows.end()), changedRows.end());
    for (EntryId folder : changedRows) {
        if (!isOpen(folder))
            continue;
        const Rows *rows = rowsOf(folder);
        if (!rows || rows->empty())
            continue;
        const QModelIndex parentIndex = folderIndex(folder);
        Q_EMIT dataChanged(index(0, 0, parentIndex),
                           index(int(rows->size()) - 1, ColumnCount - 1, parentIndex));
    }
}

EntryId FolderModel::entryOf(const QModelIndex &index) const
{
    if (!index.isValid() || !m_tree)
        return Folders::FolderTree::root();
    const auto folder = EntryId(index.internalId());
    const Rows *rows = rowsOf(folder);
    if (!rows || index.row() < 0 || size_t(index.row()) >= rows->size())
        return Folders::kNoEntry;
    return m_tree->firstChild(folder) + (*rows)[size_t(index.row())];
}

QModelIndex FolderModel::folderIndex(EntryId folder) const
{
    if (!m_tree || folder == Folders::FolderTree::root())
        return {};
    const EntryId up = m_tree->parent(folder);
    const Rows *rows = rowsOf(up);
    if (!rows)
        return {};
    const uint32_t position = folder - m_tree->firstChild(up);
    const auto found = std::lower_bound(rows->begin(), rows->end(), position);
    if (found == rows->end() || *found != position)
        return {};
    return createIndex(int(found - rows->begin()), 0, quintptr(up));
}

// The rows of a closed folder are read afresh when it opens; telling the view of their changes
// would cost it a search of its rows for each one.
bool FolderModel::isOpen(EntryId folder) const
{
    if (folder == Folders::FolderTree::root())
        return true;
    const QModelIndex index = folderIndex(folder);
    return index.isValid() && (!m_openTest || m_openTest(index));
}

QModelIndex FolderModel::shownIndexOf(EntryId e) const
{
    return folderIndex(e);
}

QModelIndex FolderModel::indexOf(EntryId e)
{
    if (!m_tree || e == Folders::FolderTree::root() || e >= m_tree->size())
        return {};
    std::vector<EntryId> chain;
    for (EntryId up = m_tree->parent(e); up != Folders::FolderTree::root(); up = m_tree->parent(up))
        chain.push_back(up);
    chain.push_back(Folders::FolderTree::root());
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!m_prepared.count(*it)) {
            const QModelIndex folder = folderIndex(*it);
            if (*it != Folders::FolderTree::root() && !folder.isValid())
                return {};
            fetchMore(folder);
        }
    }
    return folderIndex(e);
}

QModelIndex FolderModel::index(int row, int column, const QModelIndex &parent) const
{
    if (!m_tree || row < 0 || column < 0 || column >= ColumnCount)
        return {};
    if (parent.isValid() && parent.column() != 0)
        return {};
    const EntryId folder = entryOf(parent);
    const Rows *rows = folder == Folders::kNoEntry ? nullptr : rowsOf(folder);
    if (!rows || size_t(row) >= rows->size())
        return {};
    return createIndex(row, column, quintptr(folder));
}

QModelIndex FolderModel::parent(const QModelIndex &child) const
{
    if (!child.isValid() || !m_tree)
        return {};
    return folderIndex(EntryId(child.internalId()));
}

int FolderModel::rowCount(const QModelIndex &parent) const
{
    if (!m_tree || (parent.isValid() && parent.column() != 0))
        return 0;
    const EntryId folder = entryOf(parent);
    const Rows *rows = folder == Folders::kNoEntry ? nullptr : rowsOf(folder);
    return rows ? int(rows->size()) : 0;
}

int FolderModel::columnCount(const QModelIndex &) const
{
    return ColumnCount;
}

bool FolderModel::hasChildren(const QModelIndex &parent) const
{
    if (!m_tree)
        return false;
    if (!parent.isValid())
        return true;
    if (parent.column() != 0)
        return false;
    const EntryId e = entryOf(parent);
    if (e == Folders::kNoEntry || !isFolder(e))
        return false;
    if (m_tree->isListed(e))
        return m_tree->childCount(e) > 0;
    // A one-sided folder may hold something: it is listed when opened.
    return m_tree->willList(e) || isOneSidedFolder(e);
}

bool FolderModel::canFetchMore(const QModelIndex &parent) const
{
    if (!m_tree || (parent.isValid() && parent.column() != 0))
        return false;
    const EntryId e = entryOf(parent);
    return e != Folders::kNoEntry && (e == Folders::FolderTree::root() || isFolder(e)) &&
           !m_prepared.count(e);
}

// A folder's rows are made one level ahead: when a folder is opened, the rows of the folders in
// it are made too, without a word to the view, which has not yet asked for them. Opening one of
// those then inserts nothing, and the view lays out only the rows it adds (rows inserted into an
// open folder would make it lay out every row again). Only the root's rows, and those of a folder
// whose listing comes in later (update), are announced as inserted. A folder not yet listed has
// no rows until then.
void FolderModel::fetchMore(const QModelIndex &parent)
{
    if (!canFetchMore(parent))
        return;
    const EntryId folder = entryOf(parent);
    if (m_listingRequest && !m_tree->isListed(folder) && isOneSidedFolder(folder))
        m_listingRequest(folder);
    if (!m_rows.contains(folder)) {
        Rows rows = shownChildren(folder);
        if (rows.empty()) {
            m_rows.emplace(folder, Rows());
        } else {
            beginInsertRows(parent, 0, int(rows.size()) - 1);
            m_rows.emplace(folder, std::move(rows));
            endInsertRows();
        }
    }
    prepareChildren(folder);
}

Qt::ItemFlags FolderModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const EntryId e = entryOf(index);
    if (e != Folders::kNoEntry && !isFolder(e))
        f |= Qt::ItemNeverHasChildren;
    return f;
}

QVariant FolderModel::stateText(EntryId e) const
{
    const State state = m_tree->state(e);
    if (state == State::Pending && m_incomplete)
        return QStringLiteral("not known (stopped)");
    if (isFolderPair(e)) {
        const uint32_t below = m_tree->differencesBelow(e);
        const QString count = m_locale.toString(qulonglong(below));
        switch (state) {
        case State::Same: return QStringLiteral("same");
        case State::Pending:
            return below ? QStringLiteral("%1 differ so far…").arg(count) : QStringLiteral("…");
        case State::Error: return QStringLiteral("error");
        default: return QStringLiteral("%1 differ").arg(count);
        }
    }
    if (state == State::Error) {
        for (int side : {0, 1}) {
            const int error = m_tree->side(e, side).error;
            if (error)
                return QStringLiteral("error in %1: %2")
                    .arg(sideName(side), QString::fromLocal8Bit(Folders::errorText(error)));
        }
    }
    if (state == State::KindsDiffer)
        return QStringLiteral("kinds differ: %1 / %2")
            .arg(kindWord(m_tree->side(e, 0).kind), kindWord(m_tree->side(e, 1).kind));
    return stateWord(state);
}

QVariant FolderModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !m_tree)
        return {};
    const EntryId e = entryOf(index);
    if (e == Folders::kNoEntry)
        return {};
    const State state = m_tree->state(e);
    const int column = index.column();
    switch (role) {
    case EntryRole: return QVariant::fromValue(uint(e));
    case StateRole: return QVariant::fromValue(int(state));
    case Qt::DisplayRole: {
        if (column == NameColumn) {
            const std::string_view name = m_tree->name(e);
            return shownEntryName(QByteArray::fromRawData(name.data(), qsizetype(name.size())));
        }
        if (column == StateColumn)
            return stateText(e);
        const int side = column == SizeA || column == TimeA ? 0 : 1;
        const Folders::SideInfo &info = m_tree->side(e, side);
        if (info.kind == Kind::Absent || info.kind == Kind::Unknown)
            return {};
        if (column == SizeA || column == SizeB) {
            if (info.kind != Kind::File)
                return info.kind == Kind::Folder ? QVariant() : QVariant(kindWord(info.kind));
            return m_locale.toString(qulonglong(info.size));
        }
        return QDateTime::fromMSecsSinceEpoch(info.modifiedNs / 1000000)
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    }
    case Qt::ToolTipRole: {
        if (column != NameColumn && column != StateColumn)
            return {};
        const std::string path = m_tree->relativePath(e);
        QString tip = shownEntryName(QByteArray::fromStdString(path));
        for (int side : {0, 1}) {
            const Folders::SideInfo &info = m_tree->side(e, side);
            tip += QStringLiteral("\n%1: %2%3")
                       .arg(sideName(side), kindWord(info.kind),
                            info.viaLink ? QStringLiteral(" (by a link)") : QString());
        }
        return tip;
    }
    case Qt::TextAlignmentRole:
        if (column == SizeA || column == SizeB)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        return {};
    case Qt::BackgroundRole:
        if (column == StateColumn)
            return QBrush(isFolderPair(e) && state == State::Different
                              ? stateTint(State::Different).lighter(115)
                              : stateTint(state));
        return {};
    case Qt::ForegroundRole:
        if (column == NameColumn && !(isFolderPair(e) && state == State::Different)) {
            const QColor colour = nameColour(state);
            if (colour.isValid())
                return QBrush(colour);
        }
        return {};
    case Qt::DecorationRole:
        if (column == NameColumn) {
            // The style makes an icon anew on each call, decoding its pictures.
            if (m_icons[0].isNull()) {
                m_icons[0] = QApplication::style()->standardIcon(QStyle::SP_FileIcon);
                m_icons[1] = QApplication::style()->standardIcon(QStyle::SP_DirIcon);
            }
            return m_icons[isFolder(e) ? 1 : 0];
        }
        return {};
    default: return {};
    }
}

QVariant FolderModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return {};
    switch (section) {
    case NameColumn: return QStringLiteral("Name");
    case StateColumn: return QStringLiteral("State");
    case SizeA: return QStringLiteral("Size A");
    case TimeA: return QStringLiteral("Modified A");
    case SizeB: return QStringLiteral("Size B");
    case TimeB: return QStringLiteral("Modified B");
    default: return {};
    }
}

} // namespace Tandor
