#pragma once

#include "TextLines.h"

#include <string>
#include <string_view>
#include <vector>

namespace Tandor::Cli {

// How lines are compared: the ignore options of diff.
struct KeyRules
{
    bool ignoreCase = false;        // -i: ASCII letters compare without case
    bool ignoreSpaceChange = false; // -b: a run of white space is one space; none at the end
    bool ignoreAllSpace = false;    // -w: white space is left out

    bool ignoresSpace() const { return ignoreSpaceChange || ignoreAllSpace; }
    bool any() const { return ignoreCase || ignoresSpace(); }
};

// The bytes diff's isspace finds in the C locale.
bool isWhiteSpace(char c);

// The normalised form of a line's body under the rules (the line itself when there are none).
std::string normalisedLine(std::string_view body, const KeyRules &rules);

// True when a line counts as blank for -B: empty, or only white space when white space is
// ignored.
bool isBlankLine(std::string_view body, const KeyRules &rules);

// The strings the engine compares in place of a text's lines. A last line without a line
// ending differs from the same text with one, as for diff and patch, unless white space is
// ignored; a line ending can never be part of a key, so appending one makes the key unique.
class LineKeys
{
public:
    LineKeys(const TextLines &text, const KeyRules &rules);

    LineKeys(const LineKeys &) = delete;
    LineKeys &operator=(const LineKeys &) = delete;

    const std::vector<std::string_view> &keys() const { return *m_keys; }

private:
    std::string m_storage;
    std::vector<std::string_view> m_ownKeys;
    const std::vector<std::string_view> *m_keys = &m_ownKeys;
};

} // namespace Tandor::Cli
