/*
 * Stores the union of two folder trees in flat arrays and keeps counts of pending and differing
 * entries in the folders above each change. addListing appends a folder's children as one run, and
 * decide sets the state of a single entry. Both compare the entry before and after the change,
 * pass the difference up the parents through recount and addAbove, then call settleUpwards to
 * decide folder pairs that have nothing left pending. setRoot has to come before the root's
 * listing, because it overwrites the flags.
 */
#include "FolderTree.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace Tandor::Folders {

const char *errorText(int error)
{
    // kLoopError has its own text and does not go to strerror. The text strerror returns may be
    // overwritten by a later call, so copy it if it must last.
    return error == kLoopError ? "recursive directory loop" : std::strerror(error);
}

FolderTree::FolderTree()
{
    static_assert(sizeof(Entry) <= 80, "an entry's size is part of the window's memory budget");
    // Entry 0 exists from the start, and its parent stays kNoEntry, which ends the climbs in
    // addAbove and settleUpwards.
    m_entries.push_back(Entry());
}

uint32_t FolderTree::addName(std::string_view name)
{
    // Offsets are 32 bits wide. A whole block is kept in reserve because placing a name within one
    // block can skip the rest of the block before it.
    if (m_names.size() + name.size() + decltype(m_names)::kBlockSize > UINT32_MAX)
        throw std::length_error("too many names");
    const std::size_t offset = m_names.extendInOneBlock(name.size());
    std::copy(name.begin(), name.end(), &m_names[offset]);
    return uint32_t(offset);
}

int FolderTree::depth(EntryId e) const
{
    int depth = 0;
    for (; e != root(); e = m_entries[e].parent)
        ++depth;
    return depth;
}

std::string FolderTree::relativePath(EntryId e) const
{
    // The climb meets the last name first, so for "src/a.c" the chain holds "a.c", "src" and is
    // read backwards.
    std::vector<EntryId> chain;
    for (; e != root(); e = m_entries[e].parent)
        chain.push_back(e);
    std::string path;
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
        if (!path.empty())
            path += '/';
        path += name(*it);
    }
    return path;
}

EntryId FolderTree::findChild(EntryId folder, std::string_view wanted) const
{
    const Entry &entry = m_entries[folder];
    if (!(entry.flags & kListed))
        return kNoEntry;
    EntryId low = entry.firstChild;
    EntryId high = entry.firstChild + entry.childCount;
    // Searches the half-open range [low, high) and relies on the children being in bytewise order.
    // Children 10 to 13 give [10, 14) and a first look at 12; if that name sorts before the wanted
    // one, the range becomes [13, 14).
    while (low < high) {
        const EntryId middle = low + (high - low) / 2;
        // Bytewise: string_view compares chars through char_traits<char>, which compares them
        // as unsigned char.
        const int order = name(middle).compare(wanted);
        if (order == 0)
            return middle;
        if (order < 0)
            low = middle + 1;
        else
            high = middle;
    }
    return kNoEntry;
}

bool FolderTree::isOutstanding(const Entry &entry)
{
    // A one-sided folder has its state at once but still counts as pending while its promised
    // listing is not in.
    return entry.state == State::Pending || ((entry.flags & kWillList) && !(entry.flags & kListed));
}

bool FolderTree::isDerived(const Entry &entry)
{
    // An error on the pair is a result of its own, so it is not derived from the contents.
    return entry.sides[0].kind == Kind::Folder && entry.sides[1].kind == Kind::Folder &&
           entry.state != State::Error;
}

bool FolderTree::countsAsDifference(const Entry &entry)
{
    // Leaving out derived pairs makes one differing file three folders down count once in each
    // folder above, not again for every pair on the way.
    return isDifference(entry.state) && !isDerived(entry);
}

void FolderTree::addAbove(EntryId e, int32_t pending, int32_t differences)
{
    if (pending == 0 && differences == 0)
        return;
    for (EntryId up = m_entries[e].parent; up != kNoEntry; up = m_entries[up].parent) {
        // The counts are unsigned and a negative step wraps around to the right result: 3 plus -1
        // gives 2.
        m_entries[up].pendingBelow += pending;
        m_entries[up].differencesBelow += differences;
    }
}

void FolderTree::recount(EntryId e, const Entry &before)
{
    // The entry must already hold its new state, and `before` must be a copy from ahead of the
    // change. A Pending file that turns out Different gives -1 pending and +1 difference.
    const Entry &after = m_entries[e];
    addAbove(e, int32_t(isOutstanding(after)) - int32_t(isOutstanding(before)),
             int32_t(countsAsDifference(after)) - int32_t(countsAsDifference(before)));
}

void FolderTree::settleUpwards(EntryId folder, std::vector<EntryId> &decided)
{
    while (folder != kNoEntry) {
        Entry &entry = m_entries[folder];
        if (!isDerived(entry) || entry.state != State::Pending || !(entry.flags & kListed) ||
            entry.pendingBelow != 0)
            return;
        const Entry before = entry;
        // An empty folder pair has no differences and becomes Same. Deciding a pair lowers
        // pendingBelow in its parent, which may then be settled in the next round: if the last
        // pending file in "src" differs, "src" becomes Different, then the root if nothing else
        // pends there.
        entry.state = entry.differencesBelow == 0 ? State::Same : State::Different;
        recount(folder, before);
        decided.push_back(folder);
        folder = m_entries[folder].parent;
    }
}

void FolderTree::setRoot(const EntryRecord &root)
{
    Entry &entry = m_entries[0];
    entry.sides = root.sides;
    entry.state = root.state;
    entry.flags = root.willList ? kWillList : 0;
}

void FolderTree::addListing(EntryId folder, const std::array<int32_t, 2> &errors,
                            std::vector<EntryRecord> &children, std::vector<EntryId> &decided,
                            bool counted)
{
    // Copied before anything changes, because recount below needs the old state and flags.
    const Entry before = m_entries[folder];
    const bool failed = errors[0] != 0 || errors[1] != 0;
    const std::size_t first = m_entries.size();
    if (failed) {
        children.clear();
    } else {
        // Keeps every id below kNoEntry, the largest 32-bit value.
        if (first + children.size() > std::numeric_limits<EntryId>::max() - 1)
            throw std::length_error("too many entries");
        int32_t pending = 0;
        int32_t differences = 0;
        for (EntryRecord &record : children) {
            Entry child;
            child.sides = record.sides;
            child.parent = folder;
            child.state = record.state;
            child.flags = record.willList ? kWillList : 0;
            // The length field has 16 bits, so a longer name is cut to 65535 bytes, and the next
            // line stores just that many.
            child.nameLength = uint16_t(std::min<std::size_t>(record.name.size(), UINT16_MAX));
            child.nameOffset = addName(std::string_view(record.name).substr(0, child.nameLength));
            // The sums are gathered for the whole listing, so the parents are climbed once and not
            // once per child.
            if (counted) {
                pending += isOutstanding(child);
                differences += countsAsDifference(child);
            }
            m_entries.push_back(child);
        }
        Entry &entry = m_entries[folder];
        entry.pendingBelow += pending;
        entry.differencesBelow += differences;
        addAbove(folder, pending, differences);
    }
    Entry &entry = m_entries[folder];
    // A failed listing added nothing, so the run is empty, yet the folder is marked listed and no
    // longer waits for one.
    entry.firstChild = EntryId(first);
    entry.childCount = uint32_t(m_entries.size() - first);
    entry.flags |= kListed;
    for (int side = 0; side < 2; ++side) {
        if (errors[side] != 0)
            entry.sides[side].error = errors[side];
    }
    if (failed)
        entry.state = State::Error;
    // Accounts for the folder's own change only; its children were added above. A Pending pair
    // whose listing failed gives -1 pending and +1 difference.
    recount(folder, before);
    if (failed)
        decided.push_back(folder);
    // A one-sided folder is decided already; what its listing settles is above it.
    settleUpwards(isDerived(m_entries[folder]) ? folder : m_entries[folder].parent, decided);
}

void FolderTree::decide(EntryId e, State state, const std::array<int32_t, 2> &errors,
                        std::vector<EntryId> &decided)
{
    Entry &entry = m_entries[e];
    const Entry before = entry;
    entry.state = state;
    for (int side = 0; side < 2; ++side) {
        // A zero leaves an error found earlier on that side in place.
        if (errors[side] != 0)
            entry.sides[side].error = errors[side];
    }
    // Must precede settleUpwards, which reads the parent's pendingBelow and would otherwise still
    // find this entry counted there.
    recount(e, before);
    decided.push_back(e);
    settleUpwards(m_entries[e].parent, decided);
}

} // namespace Tandor::Folders
