#include "LinePattern.h"

#include <algorithm>
#include <climits>

namespace Tandor::Cli {

namespace {

// Compiles one pattern into buffer; nullptr when it compiled, else what is wrong with it.
const char *compileInto(re_pattern_buffer &buffer, const std::string &pattern)
{
    re_syntax_options = RE_SYNTAX_GREP;
    return re_compile_pattern(pattern.data(), pattern.size(), &buffer);
}

} // namespace

LinePattern::~LinePattern()
{
    release();
}

void LinePattern::release()
{
    if (!m_compiled)
        return;
    // regfree frees the fastmap too: it is ours.
    m_buffer.fastmap = nullptr;
    regfree(&m_buffer);
    m_buffer = {};
    m_compiled = false;
}

bool LinePattern::compile(const std::vector<std::string> &patterns, std::string &error)
{
    release();
    if (patterns.empty())
        return true;
    // Each pattern on its own first, so that a bad one is named; then all of them as one
    // alternation, as diff does.
    std::string all;
    for (const std::string &pattern : patterns) {
        re_pattern_buffer alone{};
        const char *wrong = compileInto(alone, pattern);
        regfree(&alone);
        if (wrong) {
            error = pattern + ": " + wrong;
            return false;
        }
        if (!all.empty())
            all += "\\|";
        all += pattern;
    }
    m_fastmap = std::make_unique<char[]>(1 << CHAR_BIT);
    m_buffer.fastmap = m_fastmap.get();
    if (const char *wrong = compileInto(m_buffer, all)) {
        error = all + ": " + wrong;
        m_buffer.fastmap = nullptr;
        regfree(&m_buffer);
        m_buffer = {};
        return false;
    }
    m_compiled = true;
    return true;
}

bool LinePattern::matches(std::string_view line) const
{
    if (!m_compiled)
        return false;
    const auto length = regoff_t(std::min<std::size_t>(line.size(), INT_MAX));
    return re_search(&m_buffer, line.data(), length, 0, length, nullptr) >= 0;
}

} // namespace Tandor::Cli
