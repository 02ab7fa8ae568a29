#pragma once

#include "folders/FolderTree.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace Tandor {

// The rows a folder model has made, by folder: for each folder, the positions of the children
// it shows. A slot per entry of the tree says where a folder's rows are, so that finding them
// (which the view makes the model do for every index, flag and child count it asks for) is one
// look in an array, not a hash. Rows stay where they are until their folder's are erased.
// A folder's rows may be stale: due, not yet made (the model makes them when first asked).
class FolderRowsTable
{
public:
    using EntryId = Folders::EntryId;
    using Rows = std::vector<uint32_t>;

    const Rows *find(EntryId folder) const
    {
        return folder < m_slots.size() && m_slots[folder] != kNone ? &m_items[m_slots[folder]].rows
                                                                   : nullptr;
    }
    Rows *find(EntryId folder)
    {
        return const_cast<Rows *>(static_cast<const FolderRowsTable *>(this)->find(folder));
    }
    bool contains(EntryId folder) const { return find(folder) != nullptr; }
    // The rows of a folder that has some.
    Rows &operator[](EntryId folder) { return *find(folder); }

    bool isStale(EntryId folder) const
    {
        return contains(folder) && m_items[m_slots[folder]].stale;
    }
    // Gives a stale folder its rows, made now.
    void refresh(EntryId folder, Rows rows)
    {
        Item &item = m_items[m_slots[folder]];
        item.rows = std::move(rows);
        item.stale = false;
    }

    // Gives a folder its rows (stale: to be made when first asked for), unless it has some.
    void emplace(EntryId folder, Rows rows, bool stale = false)
    {
        if (contains(folder))
            return;
        if (folder >= m_slots.size())
            m_slots.resize(std::size_t(folder) + 1 + m_slots.size() / 2, kNone);
        uint32_t slot = 0;
        if (m_free.empty()) {
            slot = uint32_t(m_items.size());
            m_items.push_back({folder, std::move(rows), stale});
        } else {
            slot = m_free.back();
            m_free.pop_back();
            m_items[slot] = {folder, std::move(rows), stale};
        }
        m_slots[folder] = slot;
    }
    void erase(EntryId folder)
    {
        if (!contains(folder))
            return;
        const uint32_t slot = m_slots[folder];
        m_items[slot] = {Folders::kNoEntry, Rows(), false};
        m_slots[folder] = kNone;
        m_free.push_back(slot);
    }
    // Every folder's rows go; the slots stay, to be used again.
    void clear()
    {
        for (const Item &item : m_items) {
            if (item.folder != Folders::kNoEntry)
                m_slots[item.folder] = kNone;
        }
        m_items.clear();
        m_free.clear();
    }
    std::size_t size() const { return m_items.size() - m_free.size(); }
    // Calls f(folder, rows) for each folder with rows, in no order.
    template<typename F> void forEach(F f) const
    {
        for (const Item &item : m_items) {
            if (item.folder != Folders::kNoEntry)
                f(item.folder, item.rows);
        }
    }

private:
    static constexpr uint32_t kNone = UINT32_MAX;
    struct Item
    {
        EntryId folder = Folders::kNoEntry;
        Rows rows;
        bool stale = false;
    };

    std::vector<uint32_t> m_slots;
    std::deque<Item> m_items;
    std::vector<uint32_t> m_free;
};

} // namespace Tandor
