#pragma once

#include "engine/LineHashing.h"
#include "engine/LineRules.h"

#include <array>
#include <bit>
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

// -Z alone: the keys are the lines without the white space at their end (ASCII letters lowered
// with -i), compared and hashed as such.
template<typename Unit, bool Caseless> struct TrailingSpaceLines
{
    static std::string_view text(std::string_view line)
    {
        std::size_t n = line.size() / sizeof(Unit);
        while (n > 0) {
            Unit u;
            std::memcpy(&u, line.data() + (n - 1) * sizeof(Unit), sizeof(Unit));
            const auto code = static_cast<std::make_unsigned_t<Unit>>(u);
            if (!(code == ' ' || (code >= '\t' && code <= '\r')))
                break;
            --n;
        }
        return line.substr(0, n * sizeof(Unit));
    }
    static uint64_t hash(std::string_view line)
    {
        return Caseless ? CaselessLines<Unit>::hash(text(line)) : PlainLines::hash(text(line));
    }
    static bool same(std::string_view x, std::string_view y)
    {
        return Caseless ? CaselessLines<Unit>::same(text(x), text(y)) : text(x) == text(y);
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
    // The line without the white space at its start and its end.
    std::string_view text() const
    {
        std::size_t start = 0;
        while (start < m_n && form(at(start)) == kBlank)
            ++start;
        std::size_t end = m_n;
        while (end > start && form(at(end - 1)) == kBlank)
            --end;
        return {m_p + start * sizeof(Unit), (end - start) * sizeof(Unit)};
    }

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

    // The key's units are packed into words and hashed (KeyPacker). The line is read eight bytes
    // at a time: a word without white space goes in whole, one of white space only is left out
    // (for -b it makes a space to come), and from a word with both the white space is taken out
    // in place (for -b, all but a space for each run).
    static uint64_t hash(std::string_view line)
    {
        LineHashing::KeyPacker key;
        // -b: white space was read, and its one space goes in before the next text.
        bool pending = false;
        const char *p = line.data();
        const std::size_t n = line.size() % 8;
        for (const char *const end = p + (line.size() - n); p != end; p += 8) {
            uint64_t w;
            std::memcpy(&w, p, 8);
            const uint64_t blank =
                LineHashing::mayHoldBlanks<Unit>(w) ? LineHashing::blankLanes<Unit>(w) : 0;
            if (Caseless)
                w = LineHashing::foldWord<Unit>(w);
            if (blank == 0) {
                putText(key, pending);
                key.appendWord(w);
            } else if (blank == LineHashing::kLaneHighs<Unit>) {
                pending = true;
            } else if constexpr (Space == SpaceRule::All) {
                putKept(key, w, blank);
            } else {
                putSpaced(key, pending, w, blank, LineHashing::kLaneHighs<Unit>);
            }
        }
        const auto lanes = unsigned(n / sizeof(Unit));
        if (lanes > 0) {
            uint64_t w = 0;
            std::memcpy(&w, p, n);
            const uint64_t blank = LineHashing::blankLanes<Unit>(w);
            if (Caseless)
                w = LineHashing::foldWord<Unit>(w);
            const uint64_t past =
                LineHashing::kLaneHighs<Unit> & ~((uint64_t{1} << (lanes * kBits)) - 1);
            if constexpr (Space == SpaceRule::All)
                putKept(key, w, blank | past);
            else
                putSpaced(key, pending, w, blank, LineHashing::kLaneHighs<Unit> & ~past);
        }
        return key.finish();
    }

    // Lines that differ only in the white space around their text (indentation, mostly) are
    // found alike without reading them unit by unit.
    static bool same(std::string_view x, std::string_view y)
    {
        if (x == y)
            return true;
        Units ux(x);
        Units uy(y);
        const std::string_view textX = ux.text();
        const std::string_view textY = uy.text();
        if (textX == textY &&
            (Space == SpaceRule::All || (textX.data() == x.data()) == (textY.data() == y.data())))
            return true;
        for (;;) {
            const uint32_t v = ux.next();
            if (v != uy.next())
                return false;
            if (v == Units::kEnd)
                return true;
        }
    }

private:
    static constexpr unsigned kBits = 8 * sizeof(Unit);

    // -b: the space a run of white space before text makes.
    [[gnu::always_inline]] static void putText(LineHashing::KeyPacker &key, bool &pending)
    {
        if (Space == SpaceRule::Change && pending)
            key.append(' ', kBits);
        pending = false;
    }

    // -b: a word with white space and text, of which the lanes marked in `valid` (by their top
    // bits) are read. The first lane of each run of white space with text after it in the word
    // becomes a space, the run's other lanes are dropped; a run at the end of the word leaves its
    // space to come (pending), and a run from the words before goes in as the word's first unit.
    [[gnu::always_inline]] static void putSpaced(LineHashing::KeyPacker &key, bool &pending,
                                                 uint64_t w, uint64_t blank, uint64_t valid)
    {
        constexpr uint64_t laneMask = (uint64_t{1} << kBits) - 1;
        constexpr uint64_t firstHigh = uint64_t{1} << (kBits - 1);
        const uint64_t text = ~blank & valid;
        if (text == 0)
            return;
        const uint64_t firstOfRun = blank & ~((blank << kBits) | (pending ? firstHigh : 0));
        putText(key, pending);
        // The lanes below the last text lane.
        const unsigned lastText = 63 - unsigned(std::countl_zero(text));
        const uint64_t spaces = firstOfRun & ((uint64_t{1} << lastText) - 1);
        const uint64_t spaceLanes = (spaces >> (kBits - 1)) * laneMask;
        w = (w & ~spaceLanes) | ((spaces >> (kBits - 1)) * ' ');
        pending = (blank & valid & ~(valid >> kBits)) != 0;
        putKept(key, w, (blank & ~spaces) | (LineHashing::kLaneHighs<Unit> & ~valid));
    }

    // -w: the word without the lanes marked in `drop` (by their top bits), taken out from the
    // highest down so that the lower lanes stay where they are.
    [[gnu::always_inline]] static void putKept(LineHashing::KeyPacker &key, uint64_t w,
                                               uint64_t drop)
    {
        unsigned keptBits = 64;
        while (drop != 0) {
            const unsigned top = 63 - unsigned(std::countl_zero(drop));
            const unsigned start = top + 1 - kBits;
            const uint64_t below = w & ((uint64_t{1} << start) - 1);
            const uint64_t above = ((w >> top) >> 1) << start;
            w = below | above;
            drop ^= uint64_t{1} << top;
            keptBits -= kBits;
        }
        if (keptBits > 0)
            key.append(w, keptBits);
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

// -E is compared through keys only (LineKeys), never in place.
template<typename Unit, typename Visit> void withUnit(const LineRules &rules, Visit &&visit)
{
    if (rules.ignoresSpace())
        withSpaceRule<Unit>(rules, visit);
    else if (rules.ignoreTrailingSpace && rules.ignoreCase)
        visit(TrailingSpaceLines<Unit, true>{});
    else if (rules.ignoreTrailingSpace)
        visit(TrailingSpaceLines<Unit, false>{});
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
