#pragma once

#include "TextLines.h"
#include "engine/LineKeys.h"

#include <optional>
#include <string_view>
#include <vector>

namespace Tandor::Cli {

// The keys the engine compares for a file's lines. With LF alone ending lines and no rule that
// changes keys, a whole line, its LF included, is its own key: a last line without an LF then
// differs from the same text with one. Otherwise the keys are made from the bodies
// (KestDiff::LineKeys), and such a last line is marked, as for diff and patch, unless white
// space is ignored.
class TextKeys
{
public:
    TextKeys(const TextLines &text, const KestDiff::LineRules &rules);

    TextKeys(const TextKeys &) = delete;
    TextKeys &operator=(const TextKeys &) = delete;

    const std::vector<std::string_view> &keys() const { return *m_keys; }

private:
    std::optional<KestDiff::LineKeys> m_made;
    const std::vector<std::string_view> *m_keys = nullptr;
};

} // namespace Tandor::Cli
