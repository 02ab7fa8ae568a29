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

    const std::vector<std::string_view> &keys() const { return *m_keys; }
    // The rules the engine applies to the keys: the same for two texts given the same rules.
    const KestDiff::LineRules &engineRules() const { return m_engineRules; }

private:
    std::optional<KestDiff::LineKeys> m_made;
    std::vector<std::string_view> m_bodies;
    const std::vector<std::string_view> *m_keys = nullptr;
    KestDiff::LineRules m_engineRules;
};

} // namespace Tandor::Cli
