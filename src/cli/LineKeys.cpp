#include "LineKeys.h"

#include <utility>

namespace Tandor::Cli {

namespace {

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

// Appends the normalised body to out.
void appendKey(std::string &out, std::string_view body, const KeyRules &rules)
{
    if (!rules.any()) {
        out.append(body);
        return;
    }
    const std::size_t n = body.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = body[i];
        if (rules.ignoresSpace() && isWhiteSpace(c)) {
            std::size_t j = i;
            while (j < n && isWhiteSpace(body[j]))
                ++j;
            // -b keeps one space for a run with text after it.
            if (!rules.ignoreAllSpace && j < n)
                out.push_back(' ');
            i = j - 1;
            continue;
        }
        out.push_back(rules.ignoreCase ? lower(c) : c);
    }
}

} // namespace

bool isWhiteSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::string normalisedLine(std::string_view body, const KeyRules &rules)
{
    std::string key;
    appendKey(key, body, rules);
    return key;
}

bool isBlankLine(std::string_view body, const KeyRules &rules)
{
    if (!rules.ignoresSpace())
        return body.empty();
    for (const char c : body) {
        if (!isWhiteSpace(c))
            return false;
    }
    return true;
}

LineKeys::LineKeys(const TextLines &text, const KeyRules &rules)
{
    // With LF alone ending lines and nothing ignored, a whole line, its LF included, is its own
    // key: a last line without an LF then differs from the same text with one.
    if (text.model() == LineModel::LfOnly && !text.stripsTrailingCr() && !rules.any()) {
        m_keys = &text.lines();
        return;
    }
    const std::size_t count = text.size();
    const bool markLast = text.lastLineUnterminated() && !rules.ignoresSpace();
    std::vector<std::size_t> ends;
    ends.reserve(count);
    if (!rules.any()) {
        // The bodies themselves, but for the marked last line.
        m_ownKeys.reserve(count);
        for (std::size_t i = 0; i < count; ++i)
            m_ownKeys.push_back(text.body(i));
        if (markLast) {
            m_storage = std::string(m_ownKeys.back()) + '\n';
            m_ownKeys.back() = m_storage;
        }
        return;
    }
    for (std::size_t i = 0; i < count; ++i) {
        appendKey(m_storage, text.body(i), rules);
        if (markLast && i + 1 == count)
            m_storage.push_back('\n');
        ends.push_back(m_storage.size());
    }
    m_ownKeys.reserve(count);
    std::size_t start = 0;
    for (const std::size_t end : ends) {
        m_ownKeys.emplace_back(m_storage.data() + start, end - start);
        start = end;
    }
}

} // namespace Tandor::Cli
