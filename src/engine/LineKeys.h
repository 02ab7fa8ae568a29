#pragma once

#include "engine/Difference.h"
#include "engine/LineRules.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Tandor::KestDiff {

// The characters diff's isspace finds in the C locale.
bool isWhiteSpace(char32_t c);

// Where a unit of a key comes from in its line: the units [start, end) (a run of white space
// for the one space of -b).
struct KeySource
{
    std::size_t start = 0;
    std::size_t end = 0;
};

// Appends the key of a line's body under the rules to `key` (the body itself when no rule
// changes keys); with `sources`, appends where each unit of it comes from, in units of the body
// (not for -E, whose keys are kestdiff's only).
void appendKey(std::string &key, std::string_view body, CodeUnit unit, const LineRules &rules,
               std::vector<KeySource> *sources = nullptr);

// The key of one line. Example: " A\tB " under -i -w is "ab".
std::string normalisedLine(std::string_view body, CodeUnit unit, const LineRules &rules);

// True when a line counts as blank for -B: empty, or only white space when white space is
// ignored (-b, -w) or ignored at the end of a line (-Z).
bool isBlankLine(std::string_view body, CodeUnit unit, const LineRules &rules);

// The line `i` of a text without its line ending.
using LineBody = std::function<std::string_view(std::size_t)>;

// The strings the engine compares in place of a text's lines. With no rule that changes keys,
// the keys are the bodies themselves (which must outlive the keys); else each key is the
// body's normalised form. With markLast, the last key gets an LF after it: a line ending can
// never be part of a key, so the last line then matches no line of a text that ends it.
class LineKeys
{
public:
    LineKeys(std::size_t count, const LineBody &body, CodeUnit unit, const LineRules &rules,
             bool markLast = false);

    LineKeys(const LineKeys &) = delete;
    LineKeys &operator=(const LineKeys &) = delete;

    const std::vector<std::string_view> &keys() const { return m_keys; }

private:
    // The keys made, one after another (the bodies' size: no key is longer than its body).
    std::unique_ptr<char[]> m_storage;
    std::vector<std::string_view> m_keys;
};

// For -B: whether each change has only blank lines on both sides.
std::vector<bool> blankChanges(const std::vector<Difference> &changes, const LineBody &bodyA,
                               const LineBody &bodyB, CodeUnit unit, const LineRules &rules);

} // namespace Tandor::KestDiff
