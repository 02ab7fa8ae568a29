#include "engine/LineKeys.h"

#include <array>
#include <cstring>
#include <memory>
#include <type_traits>

namespace Tandor::KestDiff {

namespace {

// A line's units, read one at a time: bytes, or UTF-16 units stored in the machine's order.
template<typename Unit> class Units
{
public:
    explicit Units(std::string_view bytes)
        : m_bytes(bytes)
    {
    }
    std::size_t size() const { return m_bytes.size() / sizeof(Unit); }
    Unit operator[](std::size_t i) const
    {
        // Copied with memcpy because a view of bytes need not be aligned for a two-byte unit.
        Unit u;
        std::memcpy(&u, m_bytes.data() + i * sizeof(Unit), sizeof(Unit));
        return u;
    }

private:
    std::string_view m_bytes;
};

// What an ASCII unit is for the rules: white space (diff's isspace in the C locale) or an
// upper-case letter.
enum : unsigned char { Space = 1, Upper = 2 };

constexpr std::array<unsigned char, 128> asciiClasses()
{
    std::array<unsigned char, 128> classes{};
    for (const char c : {' ', '\t', '\n', '\v', '\f', '\r'})
        classes[static_cast<unsigned char>(c)] = Space;
    for (int c = 'A'; c <= 'Z'; ++c)
        classes[static_cast<size_t>(c)] = Upper;
    return classes;
}

constexpr std::array<unsigned char, 128> classes = asciiClasses();

template<typename Unit> unsigned char classOf(Unit u)
{
    // The unsigned form makes a byte of 0x80 or more, negative where char is signed, fail the
    // range test instead of indexing before the table.
    const auto code = static_cast<std::make_unsigned_t<Unit>>(u);
    return code < 128 ? classes[code] : 0;
}

template<typename Unit> bool isSpaceUnit(Unit u)
{
    return classOf(u) & Space;
}

// Writes the key of a body to `out`, which has room for the body, and returns the end of what
// it wrote. The key is never longer than the body.
template<typename Unit>
char *writeUnits(char *out, std::string_view bytes, const LineRules &rules,
                 std::vector<KeySource> *sources)
{
    const Units<Unit> body(bytes);
    std::size_t n = body.size();
    const bool space = rules.ignoresSpace();
    // -Z: the white space at the end is not part of the key (-b and -w drop it anyway).
    if (!space && rules.ignoreTrailingSpace) {
        while (n > 0 && isSpaceUnit(body[n - 1]))
            --n;
    }
    const bool allSpace = rules.ignoreAllSpace;
    const bool caseless = rules.ignoreCase;
    for (std::size_t i = 0; i < n; ++i) {
        Unit c = body[i];
        const unsigned char kind = classOf(c);
        if (space && (kind & Space)) {
            std::size_t j = i + 1;
            while (j < n && isSpaceUnit(body[j]))
                ++j;
            // -b keeps one space for a run with text after it.
            if (!allSpace && j < n) {
                const Unit blank = Unit(' ');
                std::memcpy(out, &blank, sizeof(Unit));
                out += sizeof(Unit);
                if (sources)
                    sources->push_back({i, j});
            }
            i = j - 1;
            continue;
        }
        if (caseless && (kind & Upper))
            c = Unit(c - Unit('A') + Unit('a'));
        std::memcpy(out, &c, sizeof(Unit));
        out += sizeof(Unit);
        if (sources)
            sources->push_back({i, i + 1});
    }
    return out;
}

// -E (without -b or -w): the key of a body with its tabs expanded to the spaces that reach the
// next tab stop, as diff counts columns (a backspace goes one back, a CR back to the start). A
// run of spaces, typed or expanded, is written as one space and its length in 8 bytes, so a tab
// costs no more than its count however wide the tab stops are; the key then holds no space
// elsewhere, and distinct expansions make distinct keys.
template<typename Unit>
void appendExpanded(std::string &key, std::string_view bytes, const LineRules &rules)
{
    const Units<Unit> body(bytes);
    const std::size_t n = body.size();
    const auto tabSize = uint64_t(rules.tabSize > 0 ? rules.tabSize : 8);
    const auto put = [&key](Unit u) { key.append(reinterpret_cast<const char *>(&u), sizeof u); };
    uint64_t column = 0;
    uint64_t spaces = 0;
    const auto putSpaces = [&] {
        if (spaces == 0)
            return;
        put(Unit(' '));
        key.append(reinterpret_cast<const char *>(&spaces), sizeof spaces);
        spaces = 0;
    };
    for (std::size_t i = 0; i < n; ++i) {
        Unit c = body[i];
        if (c == Unit('\t') || c == Unit(' ')) {
            const uint64_t width = c == Unit(' ') ? 1 : tabSize - column % tabSize;
            spaces += width;
            column = column + width < column ? 0 : column + width;
            continue;
        }
        putSpaces();
        if (c == Unit('\b'))
            column -= column > 0;
        else if (c == Unit('\r'))
            column = 0;
        else
            ++column;
        if (rules.ignoreCase && (classOf(c) & Upper))
            c = Unit(c - Unit('A') + Unit('a'));
        put(c);
    }
    putSpaces();
}

// With -Z too, diff's line comparison meets a tab against a space as white space that does not
// end the line, and so finds the lines different: -E -Z compares as -Z alone.
bool expandsTabs(const LineRules &rules)
{
    return rules.needsMadeKeys();
}

char *writeKey(char *out, std::string_view body, CodeUnit unit, const LineRules &rules,
               std::vector<KeySource> *sources)
{
    return unit == CodeUnit::Utf16 ? writeUnits<char16_t>(out, body, rules, sources)
                                   : writeUnits<char>(out, body, rules, sources);
}

template<typename Unit> bool blankUnits(std::string_view bytes, const LineRules &rules)
{
    const Units<Unit> body(bytes);
    if (!rules.ignoresSpace() && !rules.ignoreTrailingSpace)
        return body.size() == 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (!isSpaceUnit(body[i]))
            return false;
    }
    return true;
}

} // namespace

bool isWhiteSpace(char32_t c)
{
    // The range test must come first: the table has only 128 entries.
    return c < 128 && (classes[c] & Space);
}

void appendKey(std::string &key, std::string_view body, CodeUnit unit, const LineRules &rules,
               std::vector<KeySource> *sources)
{
    if (!rules.changesKeys() && !sources) {
        key.append(body);
        return;
    }
    if (expandsTabs(rules)) {
        if (unit == CodeUnit::Utf16)
            appendExpanded<char16_t>(key, body, rules);
        else
            appendExpanded<char>(key, body, rules);
        return;
    }
    const std::size_t start = key.size();
    key.resize(start + body.size());
    char *end = writeKey(key.data() + start, body, unit, rules, sources);
    key.resize(std::size_t(end - key.data()));
}

std::string normalisedLine(std::string_view body, CodeUnit unit, const LineRules &rules)
{
    std::string key;
    appendKey(key, body, unit, rules);
    return key;
}

bool isBlankLine(std::string_view body, CodeUnit unit, const LineRules &rules)
{
    return unit == CodeUnit::Utf16 ? blankUnits<char16_t>(body, rules)
                                   : blankUnits<char>(body, rules);
}

// Every key is at most as long as its body (and the mark), so the storage is made once, without
// being filled first, and the keys are written into it.
LineKeys::LineKeys(std::size_t count, const LineBody &body, CodeUnit unit, const LineRules &rules,
                   bool markLast)
{
    m_keys.reserve(count);
    if (!rules.changesKeys()) {
        for (std::size_t i = 0; i < count; ++i)
            m_keys.push_back(body(i));
        if (markLast && count > 0) {
            const std::string_view last = m_keys.back();
            m_storage = std::make_unique_for_overwrite<char[]>(last.size() + 1);
            std::memcpy(m_storage.get(), last.data(), last.size());
            m_storage[last.size()] = '\n';
            m_keys.back() = std::string_view(m_storage.get(), last.size() + 1);
        }
        return;
    }
    if (expandsTabs(rules)) {
        // An expanded key may be longer than its body: the keys are made one after another in
        // a string, and viewed once it is whole.
        std::string made;
        std::vector<std::size_t> ends;
        ends.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            appendKey(made, body(i), unit, rules);
            if (markLast && i + 1 == count)
                made += '\n';
            ends.push_back(made.size());
        }
        m_storage = std::make_unique_for_overwrite<char[]>(made.size() + 1);
        std::memcpy(m_storage.get(), made.data(), made.size());
        std::size_t start = 0;
        for (const std::size_t end : ends) {
            m_keys.emplace_back(m_storage.get() + start, end - start);
            start = end;
        }
        return;
    }
    std::size_t total = 1;
    for (std::size_t i = 0; i < count; ++i)
        total += body(i).size();
    m_storage = std::make_unique_for_overwrite<char[]>(total);
    char *out = m_storage.get();
    for (std::size_t i = 0; i < count; ++i) {
        char *start = out;
        out = writeKey(out, body(i), unit, rules, nullptr);
        if (markLast && i + 1 == count)
            *out++ = '\n';
        m_keys.emplace_back(start, std::size_t(out - start));
    }
}

std::vector<bool> blankChanges(const std::vector<Difference> &changes, const LineBody &bodyA,
                               const LineBody &bodyB, CodeUnit unit, const LineRules &rules)
{
    std::vector<bool> blank;
    blank.reserve(changes.size());
    for (const Difference &d : changes) {
        // Stays true until a line that is not blank turns up, which ends both loops. An empty side
        // has an End of -1, so from a Start of 0 or more its loop does not run and the other side
        // alone decides.
        bool all = true;
        for (int32_t i = d.DeletedStart(); all && i <= d.DeletedEnd(); ++i)
            all = isBlankLine(bodyA(std::size_t(i)), unit, rules);
        for (int32_t j = d.AddedStart(); all && j <= d.AddedEnd(); ++j)
            all = isBlankLine(bodyB(std::size_t(j)), unit, rules);
        blank.push_back(all);
    }
    return blank;
}

} // namespace Tandor::KestDiff
