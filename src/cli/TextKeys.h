#pragma once

#include "TextLines.h"
#include "engine/LineKeys.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Tandor::Cli {

// The lines the engine compares for a file, and the rules it compares them under. With LF alone
// ending lines and no rule that changes keys, a whole line, its LF included, is its own key: a
// last line without an LF then differs from the same text with one. With white space ignored
// (which makes such a last line match, as in diff), the engine compares the bodies under the
// rules where they lie. Otherwise the keys are made from the bodies (KestDiff::LineKeys), and
// such a last line is marked, as for diff and patch, unless -Z lets it match.
class TextKeys
{
public:
    TextKeys(const TextLines &text, const KestDiff::LineRules &rules);

    TextKeys(const TextKeys &) = delete;
    TextKeys &operator=(const TextKeys &) = delete;

    // The keys of the indexed lines, lines firstIndexed() on.
    const std::vector<std::string_view> &keys() const { return *m_keys; }
    // The key of line i of the whole text. Lines that are not indexed are those of a pair split
    // together, whose lines are their own keys.
    std::string_view key(std::size_t i) const
    {
        // Lines before the indexed ones wrap around to large k.
        const std::size_t k = i - m_first;
        return k < m_keys->size() ? (*m_keys)[k] : m_text->line(i);
    }
    // The rules the engine applies to the keys: the same for two texts given the same rules.
    const KestDiff::LineRules &engineRules() const { return m_engineRules; }

private:
    std::optional<KestDiff::LineKeys> m_made;
    std::vector<std::string_view> m_bodies;
    const std::vector<std::string_view> *m_keys = nullptr;
    const TextLines *m_text = nullptr;
    std::size_t m_first = 0;
    KestDiff::LineRules m_engineRules;
};

} // namespace Tandor::Cli
