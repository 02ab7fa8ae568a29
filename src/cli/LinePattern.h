#pragma once

#include <regex.h>

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tandor::Cli {

// The lines that match any of some patterns, read as diff reads -I and -F: GNU basic regular
// expressions (grep's syntax), searched for anywhere in a line without its line ending.
class LinePattern
{
public:
    // An empty pattern list matches no line.
    LinePattern() = default;
    ~LinePattern();
    LinePattern(const LinePattern &) = delete;
    LinePattern &operator=(const LinePattern &) = delete;

    // Compiles the patterns; on an error returns false with diff's message ("PATTERN: what is
    // wrong") in error.
    bool compile(const std::vector<std::string> &patterns, std::string &error);

    bool empty() const { return !m_compiled; }
    bool matches(std::string_view line) const;

private:
    void release();

    // re_search looks at the buffer's fastmap, which it fills, hence mutable.
    mutable re_pattern_buffer m_buffer{};
    std::unique_ptr<char[]> m_fastmap;
    bool m_compiled = false;
};

} // namespace Tandor::Cli
