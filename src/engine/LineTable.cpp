/*
 * Maps lines to dense integer ids through a hash table with linear probing. Both intern and find
 * rely on slotFor, which returns the slot of an equal line or the empty slot where the search
 * ended; find reads -1 there, and intern fills it. The slot count is a power of two so a mask can
 * pick the start, and at least half the slots stay empty, so a probe ends.
 */
#include "engine/LineTable.h"

#include "engine/RunControl.h"

#include <algorithm>
#include <bit>
#include <cstring>

namespace Tandor::KestDiff {

namespace {

constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;

uint64_t mix(uint64_t h)
{
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

uint64_t foldWord(uint64_t w)
{
    // Lower-case every byte in 'A'..'Z' at once: a byte gets 0x20 added exactly when it lies
    // in that range.
    const uint64_t ones = 0x0101010101010101ull;
    // Clearing the top bits keeps the sums from carrying into the next byte. For 'A' (0x41) they
    // are 0x80 and 0x66, so the byte is marked 0x80; shifted right by 2 that is 0x20, giving 0x61.
    // Bytes of 0x80 or more are dropped by ~w.
    const uint64_t low7 = w & (ones * 0x7F);
    const uint64_t geA = low7 + ones * (0x80 - 'A');
    const uint64_t gtZ = low7 + ones * (0x80 - 'Z' - 1);
    const uint64_t upper = (geA & ~gtZ & ~w) & (ones * 0x80);
    return w + (upper >> 2);
}

char lowerAscii(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
}

} // namespace

LineTable::LineTable(std::size_t expectedLines, bool foldCase, const RunControl *control)
    : m_foldCase(foldCase)
{
    // Half the lines may be distinct before the table, kept at most half full, has to grow.
    const std::size_t want = std::bit_ceil(expectedLines + 16);
    // Filled 2 MB at a time, a few milliseconds of first touch between two looks at the control.
    constexpr std::size_t slotsPerStep = std::size_t{1} << 18;
    m_slots.reserve(want);
    while (m_slots.size() < want) {
        m_slots.resize(std::min(want, m_slots.size() + slotsPerStep));
        if (control)
            control->poll();
    }
    m_mask = want - 1;
}

uint64_t LineTable::hashOf(std::string_view line) const
{
    uint64_t h = line.size() * kMul;
    const char *p = line.data();
    std::size_t n = line.size();
    while (n >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        if (m_foldCase)
            w = foldWord(w);
        h = (h ^ w) * kMul;
        h ^= h >> 29;
        p += 8;
        n -= 8;
    }
    if (n > 0) {
        // The last 1 to 7 bytes are padded with zeros. The length in the starting value tells a
        // line from the same line followed by zero bytes.
        uint64_t w = 0;
        std::memcpy(&w, p, n);
        if (m_foldCase)
            w = foldWord(w);
        h = (h ^ w) * kMul;
    }
    return mix(h);
}

bool LineTable::same(std::string_view x, std::string_view y) const
{
    if (x.size() != y.size())
        return false;
    if (!m_foldCase)
        return x == y;
    for (std::size_t i = 0; i < x.size(); ++i) {
        if (lowerAscii(x[i]) != lowerAscii(y[i]))
            return false;
    }
    return true;
}

std::size_t LineTable::slotFor(std::string_view line, uint64_t hash) const
{
    std::size_t pos = hash & m_mask;
    for (;;) {
        const Slot &slot = m_slots[pos];
        if (slot.id < 0 ||
            (slot.tag == static_cast<uint32_t>(hash >> 32) && same(m_texts[slot.id], line)))
            return pos;
        pos = (pos + 1) & m_mask;
    }
}

int32_t LineTable::intern(std::string_view line, uint64_t hash)
{
    std::size_t pos = slotFor(line, hash);
    if (m_slots[pos].id >= 0)
        return m_slots[pos].id;
    // Growing moves the entries, so the slot has to be looked up again. With 32 slots, the 17th
    // distinct line triggers it, as 17 * 2 exceeds 32.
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

int32_t LineTable::find(std::string_view line, uint64_t hash) const
{
    return m_slots[slotFor(line, hash)].id;
}

void LineTable::grow()
{
    std::vector<Slot> old(m_slots.size() * 2);
    old.swap(m_slots);
    m_mask = m_slots.size() - 1;
    for (const Slot &slot : old) {
        if (slot.id < 0)
            continue;
        // The stored ids have distinct texts, so the first empty slot will do without comparing
        // lines.
        std::size_t pos = m_hashes[slot.id] & m_mask;
        while (m_slots[pos].id >= 0)
            pos = (pos + 1) & m_mask;
        m_slots[pos] = slot;
    }
}

} // namespace Tandor::KestDiff
