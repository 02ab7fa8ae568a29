#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Pairs of texts for measuring the engine, made from a fixed seed so every run sees the same.
struct GeneratedText
{
    std::vector<std::string> a;
    std::vector<std::string> b;

    // Lines that are nearly all distinct; B is A with about 1% of its lines replaced, deleted
    // or preceded by a new line.
    static GeneratedText distinctLines(int lines, uint32_t seed);
    // Text shaped like source code: 15% blank lines, a tenth brace-and-keyword lines that
    // repeat throughout, the rest varied statements; B is A with about 1% of its lines edited.
    static GeneratedText sourceLike(int lines, uint32_t seed);
};
