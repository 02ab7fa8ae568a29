#include "engine/LineKeys.h"

#include <cstring>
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
        Unit u;
        std::memcpy(&u, m_bytes.data() + i * sizeof(Unit), sizeof(Unit));
        return u;
    }

private:
    std::string_view m_bytes;
};

template<typename Unit> void put(std::string &key, Unit u)
{
    char bytes[sizeof(Unit)];
    std::memcpy(bytes, &u, sizeof(Unit));
    key.append(bytes, sizeof(Unit));
}

template<typename Unit> Unit lower(Unit u)
{
    return u >= Unit('A') && u <= Unit('Z') ? Unit(u - Unit('A') + Unit('a')) : u;
}

template<typename Unit> bool isSpaceUnit(Unit u)
{
    // A byte above 0x7F is not white space in the C locale (as char it may be negative).
    return isWhiteSpace(char32_t(static_cast<std::make_unsigned_t<Unit>>(u)));
}

template<typename Unit>
void appendUnits(std::string &key, std::string_view bytes, const LineRules &rules,
                 std::vector<KeySource> *sources)
{
    const Units<Unit> body(bytes);
    const std::size_t n = body.size();
    for (std::size_t i = 0; i < n; ++i) {
        const Unit c = body[i];
        if (rules.ignoresSpace() && isSpaceUnit(c)) {
            std::size_t j = i;
            while (j < n && isSpaceUnit(body[j]))
                ++j;
            // -b keeps one space for a run with text after it.
            if (!rules.ignoreAllSpace && j < n) {
                put(key, Unit(' '));
                if (sources)
                    sources->push_back({i, j});
            }
            i = j - 1;
            continue;
        }
        put(key, rules.ignoreCase ? lower(c) : c);
        if (sources)
            sources->push_back({i, i + 1});
    }
}

template<typename Unit> bool blankUnits(std::string_view bytes, const LineRules &rules)
{
    const Units<Unit> body(bytes);
    if (!rules.ignoresSpace())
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
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

void appendKey(std::string &key, std::string_view body, CodeUnit unit, const LineRules &rules,
               std::vector<KeySource> *sources)
{
    if (!rules.changesKeys() && !sources) {
        key.append(body);
        return;
    }
    if (unit == CodeUnit::Utf16)
        appendUnits<char16_t>(key, body, rules, sources);
    else
        appendUnits<char>(key, body, rules, sources);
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

// Every key is at most as long as its body (and the mark), so the storage is reserved once and
// the views made as the keys are written never move.
LineKeys::LineKeys(std::size_t count, const LineBody &body, CodeUnit unit, const LineRules &rules,
                   bool markLast)
{
    m_keys.reserve(count);
    if (!rules.changesKeys()) {
        for (std::size_t i = 0; i < count; ++i)
            m_keys.push_back(body(i));
        if (markLast && count > 0) {
            m_storage = std::string(m_keys.back()) + '\n';
            m_keys.back() = m_storage;
        }
        return;
    }
    std::size_t total = 1;
    for (std::size_t i = 0; i < count; ++i)
        total += body(i).size();
    m_storage.reserve(total);
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t start = m_storage.size();
        appendKey(m_storage, body(i), unit, rules);
        if (markLast && i + 1 == count)
            m_storage.push_back('\n');
        m_keys.emplace_back(m_storage.data() + start, m_storage.size() - start);
    }
}

std::vector<bool> blankChanges(const std::vector<Difference> &changes, const LineBody &bodyA,
                               const LineBody &bodyB, CodeUnit unit, const LineRules &rules)
{
    std::vector<bool> blank;
    blank.reserve(changes.size());
    for (const Difference &d : changes) {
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
