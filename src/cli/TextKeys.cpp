#include "TextKeys.h"

namespace Tandor::Cli {

TextKeys::TextKeys(const TextLines &text, const KestDiff::LineRules &rules)
{
    if (text.model() == LineModel::LfOnly && !text.stripsTrailingCr() && !rules.changesKeys()) {
        m_keys = &text.lines();
        return;
    }
    if (rules.ignoresSpace()) {
        m_bodies.reserve(text.size());
        for (std::size_t i = 0; i < text.size(); ++i)
            m_bodies.push_back(text.body(i));
        m_keys = &m_bodies;
        m_engineRules = rules;
        m_engineRules.ignoreBlankLines = false;
        return;
    }
    m_made.emplace(
        text.size(), [&text](std::size_t i) { return text.body(i); }, KestDiff::CodeUnit::Byte,
        rules, text.lastLineUnterminated() && !rules.ignoresSpace() && !rules.ignoreTrailingSpace);
    m_keys = &m_made->keys();
}

} // namespace Tandor::Cli
