#pragma once

#include "engine/RunControl.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Tandor::KestDiff {

// Gives every distinct line a small integer id, so the matcher compares integers.
// Open addressing over 64-bit hashes of the lines; a hash hit is confirmed by comparing the
// lines. Lines are hashed and compared as `Compare` says (LineCompare.h): lines it finds the same
// share an id. The table keeps views of the lines it was given: they must outlive it.
template<typename Compare> class LineTable
{
public:
    // Looks at `control`, when given, while it fills its first slots (RunStopped): on a big
    // text that is tens of megabytes touched for the first time.
    explicit LineTable(std::size_t expectedLines, const RunControl *control = nullptr)
    {
        // Half the lines may be distinct before the table, kept at most half full, has to grow.
        const std::size_t want = std::bit_ceil(expectedLines + 16);
        // Filled 2 MB at a time, a few milliseconds of first touch between two looks at the
        // control.
        constexpr std::size_t slotsPerStep = std::size_t{1} << 18;
        m_slots.reserve(want);
        while (m_slots.size() < want) {
            m_slots.resize(std::min(want, m_slots.size() + slotsPerStep));
            if (control)
                control->poll();
        }
        m_mask = want - 1;
    }

    // The id of the line, adding it when it is new. Ids count up from 0.
    int32_t intern(std::string_view line) { return intern(line, hashOf(line)); }
    // The id of the line, or -1 when it was never added.
    int32_t find(std::string_view line) const { return find(line, hashOf(line)); }

    // The same with the line's hash already at hand. Callers going through many lines hash a
    // few lines ahead and prefetch their slots, so the table's cache misses overlap.
    static uint64_t hashOf(std::string_view line) { return Compare::hash(line); }
    void prefetch(uint64_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }

    int32_t intern(std::string_view line, uint64_t hash)
    {
        std::size_t pos = slotFor(line, hash);
        if (m_slots[pos].id >= 0)
            return m_slots[pos].id;
        if ((m_texts.size() + 1) * 2 > m_slots.size()) {
            grow();
            pos = slotFor(line, hash);
        }
        const auto id = static_cast<int32_t>(m_texts.size());
        m_texts.push_back(line);
        m_hashes.push_back(hash);
        m_slots[pos] = Slot{static_cast<uint32_t>(hash >> 32), id};
        return id;
    }

    int32_t find(std::string_view line, uint64_t hash) const
    {
        return m_slots[slotFor(line, hash)].id;
    }

    int32_t size() const { return static_cast<int32_t>(m_texts.size()); }

private:
    // Eight bytes, so more of the table stays in the cache: the high half of the line's hash
    // and its id.
    struct Slot
    {
        uint32_t tag = 0;
        int32_t id = -1;
    };

    std::size_t slotFor(std::string_view line, uint64_t hash) const
    {
        std::size_t pos = hash & m_mask;
        for (;;) {
            const Slot &slot = m_slots[pos];
            if (slot.id < 0 || (slot.tag == static_cast<uint32_t>(hash >> 32) &&
                                Compare::same(m_texts[slot.id], line)))
                return pos;
            pos = (pos + 1) & m_mask;
        }
    }

    void grow()
    {
        std::vector<Slot> old(m_slots.size() * 2);
        old.swap(m_slots);
        m_mask = m_slots.size() - 1;
        for (const Slot &slot : old) {
            if (slot.id < 0)
                continue;
            std::size_t pos = m_hashes[slot.id] & m_mask;
            while (m_slots[pos].id >= 0)
                pos = (pos + 1) & m_mask;
            m_slots[pos] = slot;
        }
    }

    std::vector<Slot> m_slots;
    std::vector<std::string_view> m_texts;
    // The hash of every id's text, for growing the table without hashing the lines again.
    std::vector<uint64_t> m_hashes;
    std::size_t m_mask = 0;
};

} // namespace Tandor::KestDiff
