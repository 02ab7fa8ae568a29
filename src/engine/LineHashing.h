#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace Tandor::KestDiff {

// The pieces the engine hashes lines with (LineCompare.h): a word-at-a-time hash of a line's
// bytes, tests and folds of a word's lanes of bytes or UTF-16 units at once, and the packing of
// a key's units into words as they come.
namespace LineHashing {

constexpr uint64_t kMul = 0x9E3779B97F4A7C15ull;

inline uint64_t mix(uint64_t h)
{
    h ^= h >> 32;
    h *= 0xD6E8FEB86659FD93ull;
    h ^= h >> 32;
    return h;
}

inline uint64_t step(uint64_t h, uint64_t word)
{
    h = (h ^ word) * kMul;
    return h ^ (h >> 29);
}

// The line's bytes eight at a time, each word passed through `fold` first; a short last word is
// filled up with zero bytes.
template<typename Fold> uint64_t wordHash(std::string_view line, Fold fold)
{
    uint64_t h = line.size() * kMul;
    const char *p = line.data();
    std::size_t n = line.size();
    while (n >= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = step(h, fold(w));
        p += 8;
        n -= 8;
    }
    if (n > 0) {
        uint64_t w = 0;
        std::memcpy(&w, p, n);
        h = (h ^ fold(w)) * kMul;
    }
    return mix(h);
}

// The lanes of a word for `Unit`: one bit at the bottom of each, one at its top.
template<typename Unit>
constexpr uint64_t kLaneOnes = sizeof(Unit) == 1 ? 0x0101010101010101ull : 0x0001000100010001ull;
template<typename Unit> constexpr uint64_t kLaneHighs = kLaneOnes<Unit> << (8 * sizeof(Unit) - 1);

// The top bit of every lane whose value lies in lo..hi (below 0x80), at once: the lanes' low
// bits plus a constant carry into the top bit exactly past a bound, and no further.
template<typename Unit>
[[gnu::always_inline]] inline uint64_t lanesIn(uint64_t w, uint64_t lo, uint64_t hi)
{
    constexpr uint64_t ones = kLaneOnes<Unit>;
    constexpr uint64_t high = kLaneHighs<Unit>;
    const uint64_t low = w & ~high;
    const uint64_t atLeastLo = low + (high - ones * lo);
    const uint64_t aboveHi = low + (high - ones * (hi + 1));
    return atLeastLo & ~aboveHi & ~w & high;
}

// Lower-cases every lane in 'A'..'Z' (so a UTF-16 unit such as U+4142 stays as it is).
template<typename Unit> [[gnu::always_inline]] inline uint64_t foldWord(uint64_t w)
{
    return w + (lanesIn<Unit>(w, 'A', 'Z') >> (8 * sizeof(Unit) - 6));
}

// Whether some lane lies below 0x21, where all white space lies (exact for the word as a whole,
// not lane by lane): a lane below borrows in the subtraction.
template<typename Unit> [[gnu::always_inline]] inline bool mayHoldBlanks(uint64_t w)
{
    return ((w - kLaneOnes<Unit> * 0x21) & ~w & kLaneHighs<Unit>) != 0;
}

// The top bit of every lane of white space: tab, LF, VT, FF, CR or space.
template<typename Unit> [[gnu::always_inline]] inline uint64_t blankLanes(uint64_t w)
{
    return lanesIn<Unit>(w, '\t', '\r') | lanesIn<Unit>(w, ' ', ' ');
}

// Packs a key's units into words, the first unit lowest, hashes each word as it fills, and the
// key's length in bits at the end.
class KeyPacker
{
public:
    // Appends the low `count` bits of `chunk`, 0 < count <= 64, whose higher bits are zero.
    [[gnu::always_inline]] void append(uint64_t chunk, unsigned count)
    {
        m_word |= chunk << m_filled;
        m_filled += count;
        if (m_filled >= 64) {
            m_hash = step(m_hash, m_word);
            m_filled -= 64;
            // The bits of the chunk left over (none, when it filled the word exactly).
            m_word = (chunk >> (count - m_filled - 1)) >> 1;
            m_bits += 64;
        }
    }

    // Appends a whole word.
    [[gnu::always_inline]] void appendWord(uint64_t w)
    {
        m_hash = step(m_hash, m_word | (w << m_filled));
        m_word = (w >> (63 - m_filled)) >> 1;
        m_bits += 64;
    }

    uint64_t finish() const { return mix(((m_hash ^ m_word) * kMul) ^ (m_bits + m_filled)); }

private:
    uint64_t m_hash = 0;
    uint64_t m_word = 0;
    unsigned m_filled = 0;
    uint64_t m_bits = 0;
};

} // namespace LineHashing

} // namespace Tandor::KestDiff
