#pragma once

#include "BlockArray.h"
#include "EntryState.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Tandor::Folders {

using EntryId = uint32_t;
constexpr EntryId kNoEntry = UINT32_MAX;

// One name of the union of two trees as a scan records it, before it is placed in a tree.
struct EntryRecord
{
    std::string name;
    std::array<SideInfo, 2> sides;
    State state = State::Pending;
    bool willList = false; // a folder whose listing the scan will give (FolderTree::isListed)
};

// The union of two folder trees, stored compactly: entries of 80 bytes in one array of blocks
// that never move, each folder's children a contiguous run of it in bytewise name order, names
// in one byte arena; no node objects. Entry 0 is the root, the pair of folders compared, with an
// empty name. Names are bytes as the file system gives them, never converted (a newline or a
// byte that is not UTF-8 is kept as it is).
//
// Counts: differencesBelow(e) is the number of entries below e whose own state is a difference
// (a file pair, a one-sided entry, a kinds mismatch, an error; a folder pair that differs only
// through its contents is not counted itself); pendingBelow(e) those still Pending, or whose
// listing is still to come. A folder pair is decided (Same or Different) once its listing is in
// and nothing below it pends.
//
// Not thread-safe: a FolderScan changes its tree only inside takeChanges/waitChanges, on the
// thread that calls them.
class FolderTree
{
public:
    FolderTree();

    std::size_t size() const { return m_entries.size(); }
    static constexpr EntryId root() { return 0; }

    std::string_view name(EntryId e) const
    {
        const Entry &entry = m_entries[e];
        if (entry.nameLength == 0)
            return {};
        return {&m_names[entry.nameOffset], entry.nameLength};
    }
    EntryId parent(EntryId e) const { return m_entries[e].parent; }
    // The children, [firstChild, firstChild + childCount); none before the entry is listed.
    EntryId firstChild(EntryId e) const { return m_entries[e].firstChild; }
    uint32_t childCount(EntryId e) const { return m_entries[e].childCount; }
    // Whether a folder's children are in (they never change after). willList: they will be.
    bool isListed(EntryId e) const { return m_entries[e].flags & kListed; }
    bool willList(EntryId e) const { return m_entries[e].flags & kWillList; }

    State state(EntryId e) const { return m_entries[e].state; }
    const SideInfo &side(EntryId e, int side) const { return m_entries[e].sides[side]; }
    uint32_t differencesBelow(EntryId e) const { return m_entries[e].differencesBelow; }
    uint32_t pendingBelow(EntryId e) const { return m_entries[e].pendingBelow; }
    int depth(EntryId e) const;

    // What the tree takes in memory, in bytes.
    std::size_t memoryBytes() const { return m_entries.memoryBytes() + m_names.memoryBytes(); }

    // The path below the root, names joined by '/' ("" for the root).
    std::string relativePath(EntryId e) const;

    // The entry of the child named `name`, by binary search; kNoEntry when there is none.
    EntryId findChild(EntryId folder, std::string_view name) const;

    // Building, for FolderScan. The root's own sides and state.
    void setRoot(const EntryRecord &root);
    // A folder's listing, its children in bytewise name order, placed at the end. An error on a
    // side (the listing failed) leaves the folder without children and makes it an Error. The
    // entries decided through it (the folder, folders above it) are appended to `decided`.
    // Uncounted: the children add nothing to the counts of the folders above (the contents of a
    // one-sided folder listed only to be looked at, which counts as one difference).
    void addListing(EntryId folder, const std::array<int32_t, 2> &errors,
                    std::vector<EntryRecord> &children, std::vector<EntryId> &decided,
                    bool counted = true);
    // Decides an entry, with the errors of its sides (0 for none); appends it and the folders
    // decided through it to `decided`.
    void decide(EntryId e, State state, const std::array<int32_t, 2> &errors,
                std::vector<EntryId> &decided);

private:
    enum Flags : uint8_t { kListed = 1, kWillList = 2 };

    struct Entry
    {
        std::array<SideInfo, 2> sides;
        EntryId parent = kNoEntry;
        EntryId firstChild = kNoEntry;
        uint32_t childCount = 0;
        uint32_t nameOffset = 0;
        uint32_t differencesBelow = 0;
        uint32_t pendingBelow = 0;
        uint16_t nameLength = 0;
        State state = State::Pending;
        uint8_t flags = 0;
    };

    // Whether an entry counts as pending, or as a difference, in the folders above it.
    static bool isOutstanding(const Entry &entry);
    static bool countsAsDifference(const Entry &entry);
    // A pair of folders whose state is what is below it.
    static bool isDerived(const Entry &entry);

    // Adds to the counts of every folder above e.
    void addAbove(EntryId e, int32_t pending, int32_t differences);
    // The counts above e after its entry changed from `before`.
    void recount(EntryId e, const Entry &before);
    // Decides the folder pairs from `folder` upwards whose listings are in and nothing below
    // them pends.
    void settleUpwards(EntryId folder, std::vector<EntryId> &decided);

    // Places a name in the arena, within one block, and gives its offset.
    uint32_t addName(std::string_view name);

    BlockArray<Entry, 12> m_entries;
    BlockArray<char, 16> m_names; // a name never spans two blocks
};

} // namespace Tandor::Folders
