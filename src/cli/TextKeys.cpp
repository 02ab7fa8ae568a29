/*
 * Picks one of three sources for the keys and leaves m_keys pointing at it: the text's own lines,
 * the bodies gathered here, or the keys LineKeys makes.
 */
#include "TextKeys.h"

namespace Tandor::Cli {

TextKeys::TextKeys(const TextLines &text, const KestDiff::LineRules &rules)
    : m_text(&text)
    , m_first(text.firstIndexed())
{
    if (text.model() == LineModel::LfOnly && !text.stripsTrailingCr() && !rules.changesKeys()) {
        // Nothing is copied here, so the text must outlive this object and stay where it is.
        m_keys = &text.lines();
        return;
    }
    // The keys of the indexed lines, the ones compared.
    const std::size_t first = text.firstIndexed();
    const std::size_t count = text.lines().size();
    if (rules.ignoresSpace()) {
        m_bodies.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            m_bodies.push_back(text.body(first + i));
        m_keys = &m_bodies;
        // The other two paths leave m_engineRules as default-constructed.
        m_engineRules = rules;
        m_engineRules.ignoreBlankLines = false;
        return;
    }
    m_made.emplace(
        count, [&text, first](std::size_t i) { return text.body(first + i); },
        KestDiff::CodeUnit::Byte, rules,
        text.lastLineUnterminated() && !rules.ignoresSpace() && !rules.ignoreTrailingSpace);
    m_keys = &m_made->keys();
}

} // namespace Tandor::Cli
