#pragma once

#include "engine/LineRules.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <type_traits>

namespace Tandor::KestDiff {

// How the engine compares two lines under the rules, without making their keys (see LineKeys):
// each kind has a hash, equal for lines whose keys are equal, and `same`, true exactly when the
// keys are equal. The engine is compiled once for each kind (withLineCompare), so the plain
// comparison looks at no rule while it reads a line.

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

// Lower-cases every lane of `Unit` in 'A'..'Z' at once: a lane gets 0x20 added exactly when its
// value lies in that range (so a UTF-16 unit such as U+4142 stays as it is).
template<typename Unit> uint64_t foldWord(uint64_t w)
{
    constexpr uint64_t ones = sizeof(Unit) == 1 ? 0x0101010101010101ull : 0x0001000100010001ull;
    constexpr uint64_t high = ones << (8 * sizeof(Unit) - 1);
    const uint64_t low = w & ~high;
    const uint64_t geA = low + (high - ones * 'A');
    const uint64_t gtZ = low + (high - ones * ('Z' + 1));
    const uint64_t upper = geA & ~gtZ & ~w & high;
    return w + (upper >> (8 * sizeof(Unit) - 6));
}

} // namespace LineHashing

// No rule: lines are equal when their bytes are.
struct PlainLines
{
    static uint64_t hash(std::string_view line)
    {
        return LineHashing::wordHash(line, [](uint64_t w) { return w; });
    }
    static bool same(std::string_view x, std::string_view y) { return x == y; }
};

// -i alone: the keys are the lines with ASCII letters in lower case, as long as the lines, so
// lines are compared a word at a time.
template<typename Unit> struct CaselessLines
{
    static uint64_t hash(std::string_view line)
    {
        return LineHashing::wordHash(line, LineHashing::foldWord<Unit>);
    }
    static bool same(std::string_view x, std::string_view y)
    {
        if (x.size() != y.size())
            return false;
        const std::size_t n = x.size();
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t wx, wy;
            std::memcpy(&wx, x.data() + i, 8);
            std::memcpy(&wy, y.data() + i, 8);
            if (wx != wy && LineHashing::foldWord<Unit>(wx) != LineHashing::foldWord<Unit>(wy))
                return false;
        }
        if (i == n)
            return true;
        uint64_t wx = 0, wy = 0;
        std::memcpy(&wx, x.data() + i, n - i);
        std::memcpy(&wy, y.data() + i, n - i);
        return LineHashing::foldWord<Unit>(wx) == LineHashing::foldWord<Unit>(wy);
    }
};

// -b (Change) or -w (All), with or without -i.
enum class SpaceRule { Change, All };

// A line read unit by unit as its key has it: white space left out (All), or a run of it read
// as one space when text follows (Change); ASCII letters lowered when Caseless.
template<typename Unit, SpaceRule Space, bool Caseless> class KeyUnits
{
public:
    // A unit's value in the key, or kBlank for white space; kEnd past the key's last unit.
    static constexpr uint32_t kBlank = 0x10000;
    static constexpr uint32_t kEnd = 0x20000;

    explicit KeyUnits(std::string_view line)
        : m_p(line.data())
        , m_n(line.size() / sizeof(Unit))
    {
    }

    static uint32_t form(Unit u)
    {
        const auto code = static_cast<std::make_unsigned_t<Unit>>(u);
        if constexpr (sizeof(Unit) == 1)
            return kForms[code];
        else
            return code < kForms.size() ? kForms[code] : code;
    }

    Unit at(std::size_t i) const
    {
        Unit u;
        std::memcpy(&u, m_p + i * sizeof(Unit), sizeof(Unit));
        return u;
    }
    std::size_t size() const { return m_n; }

    // The next unit of the key, or kEnd.
    uint32_t next()
    {
        while (m_i < m_n) {
            const uint32_t v = form(at(m_i++));
            if (v != kBlank)
                return v;
            if constexpr (Space == SpaceRule::Change) {
                while (m_i < m_n && form(at(m_i)) == kBlank)
                    ++m_i;
                return m_i < m_n ? uint32_t(' ') : kEnd;
            }
        }
        return kEnd;
    }

private:
    static constexpr std::array<uint32_t, 256> forms()
    {
        std::array<uint32_t, 256> f{};
        for (uint32_t c = 0; c < 256; ++c)
            f[c] = (Caseless && c >= 'A' && c <= 'Z') ? c + ('a' - 'A') : c;
        for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'})
            f[static_cast<unsigned char>(c)] = kBlank;
        return f;
    }
    static constexpr std::array<uint32_t, 256> kForms = forms();

    const char *m_p;
    std::size_t m_n;
    std::size_t m_i = 0;
};

template<typename Unit, SpaceRule Space, bool Caseless> struct SpaceRuleLines
{
    using Units = KeyUnits<Unit, Space, Caseless>;

    // The key's units are packed into words, as many as fit, and the words hashed; the key's
    // length goes in at the end.
    static uint64_t hash(std::string_view line)
    {
        constexpr unsigned bits = 8 * sizeof(Unit);
        constexpr unsigned perWord = 64 / bits;
        const Units units(line);
        const std::size_t n = units.size();
        uint64_t h = 0;
        uint64_t acc = 0;
        unsigned filled = 0;
        std::size_t length = 0;
        const auto put = [&](uint32_t v) {
            acc = (acc << bits) | v;
            if (++filled == perWord) {
                h = LineHashing::step(h, acc);
                acc = 0;
                filled = 0;
                length += perWord;
            }
        };
        if constexpr (Space == SpaceRule::All) {
            for (std::size_t i = 0; i < n; ++i) {
                const uint32_t v = Units::form(units.at(i));
                if (v != Units::kBlank)
                    put(v);
            }
        } else {
            bool blank = false;
            for (std::size_t i = 0; i < n; ++i) {
                const uint32_t v = Units::form(units.at(i));
                if (v == Units::kBlank) {
                    blank = true;
                    continue;
                }
                if (blank)
                    put(' ');
                blank = false;
                put(v);
            }
        }
        h = (h ^ acc) * LineHashing::kMul;
        return LineHashing::mix(h ^ (length + filled));
    }

    static bool same(std::string_view x, std::string_view y)
    {
        if (x == y)
            return true;
        Units ux(x);
        Units uy(y);
        for (;;) {
            const uint32_t v = ux.next();
            if (v != uy.next())
                return false;
            if (v == Units::kEnd)
                return true;
        }
    }
};

// Calls visit with the comparison the rules and the unit ask for (-B plays no part: it filters
// the changes found).
template<typename Unit, typename Visit> void withSpaceRule(const LineRules &rules, Visit &&visit)
{
    if (rules.ignoreAllSpace) {
        if (rules.ignoreCase)
            visit(SpaceRuleLines<Unit, SpaceRule::All, true>{});
        else
            visit(SpaceRuleLines<Unit, SpaceRule::All, false>{});
    } else if (rules.ignoreCase) {
        visit(SpaceRuleLines<Unit, SpaceRule::Change, true>{});
    } else {
        visit(SpaceRuleLines<Unit, SpaceRule::Change, false>{});
    }
}

template<typename Unit, typename Visit> void withUnit(const LineRules &rules, Visit &&visit)
{
    if (rules.ignoresSpace())
        withSpaceRule<Unit>(rules, visit);
    else
        visit(CaselessLines<Unit>{});
}

template<typename Visit> void withLineCompare(const LineRules &rules, CodeUnit unit, Visit &&visit)
{
    if (!rules.changesKeys())
        visit(PlainLines{});
    else if (unit == CodeUnit::Utf16)
        withUnit<char16_t>(rules, visit);
    else
        withUnit<char>(rules, visit);
}

} // namespace Tandor::KestDiff
