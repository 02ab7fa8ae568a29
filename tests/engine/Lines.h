#pragma once

#include <sstream>
#include <string>
#include <vector>

// Test shorthand: "a b _ c" is the four lines a, b, (empty), c; "" is no lines at all.
inline std::vector<std::string> lines(const std::string &words)
{
    std::vector<std::string> result;
    std::istringstream in(words);
    for (std::string word; in >> word;)
        result.push_back(word == "_" ? std::string() : word);
    return result;
}
