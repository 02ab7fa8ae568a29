#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace Tandor::KestDiff {

class RunControl;

// Gives every distinct line a small integer id, so the matcher compares integers.
// Open addressing over 64-bit hashes of the line bytes; a hash hit is confirmed by comparing
// the bytes. With foldCase set, lines that differ only in ASCII letter case share an id.
// The table keeps views of the lines it was given: they must outlive it.
class LineTable
{
public:
    // Looks at `control`, when given, while it fills its first slots (RunStopped): on a big
    // text that is tens of megabytes touched for the first time.
    LineTable(std::size_t expectedLines, bool foldCase, const RunControl *control = nullptr);

    // The id of the line, adding it when it is new. Ids count up from 0.
    int32_t intern(std::string_view line) { return intern(line, hashOf(line)); }
    // The id of the line, or -1 when it was never added.
    int32_t find(std::string_view line) const { return find(line, hashOf(line)); }

    // The same with the line's hash already at hand. Callers going through many lines hash a
    // few lines ahead and prefetch their slots, so the table's cache misses overlap.
    uint64_t hashOf(std::string_view line) const;
    void prefetch(uint64_t hash) const { __builtin_prefetch(&m_slots[hash & m_mask]); }
    int32_t intern(std::string_view line, uint64_t hash);
    int32_t find(std::string_view line, uint64_t hash) const;
    int32_t size() const { return static_cast<int32_t>(m_texts.size()); }

private:
    // Eight bytes, so more of the table stays in the cache: the high half of the line's hash
    // and its id.
    struct Slot
    {
        uint32_t tag = 0;
        int32_t id = -1;
    };

    bool same(std::string_view x, std::string_view y) const;
    std::size_t slotFor(std::string_view line, uint64_t hash) const;
    void grow();

    std::vector<Slot> m_slots;
    std::vector<std::string_view> m_texts;
    // The hash of every id's text, for growing the table without hashing the lines again.
    std::vector<uint64_t> m_hashes;
    std::size_t m_mask = 0;
    bool m_foldCase;
};

} // namespace Tandor::KestDiff
