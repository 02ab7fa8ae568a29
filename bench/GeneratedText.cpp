/*
 * Builds pairs of texts for the benchmarks: A is generated line by line, then B is derived from it
 * by a pass that edits about one line in a hundred. Both steps draw from one generator, so with a
 * given standard library the seed and line count fix the pair. Adding, dropping or reordering a
 * draw changes everything generated after it, and with it the comparability of earlier figures.
 */
#include "GeneratedText.h"

#include <random>

namespace {

std::vector<std::string> editOnePercent(const std::vector<std::string> &a, std::mt19937 &rng)
{
    std::uniform_int_distribution<int> percent(0, 99);
    std::uniform_int_distribution<int> kind(0, 2);
    std::vector<std::string> b;
    b.reserve(a.size() + a.size() / 100 + 1);
    int edit = 0;
    for (const std::string &line : a) {
        // One value in 100 selects a line for editing, so 10000 lines get about 100 edits, split
        // roughly evenly between the three kinds.
        if (percent(rng) != 0) {
            b.push_back(line);
            continue;
        }
        // The number advances for a deletion too, so B's edited lines stay distinct but their
        // numbering can have gaps.
        const std::string fresh = "edited line " + std::to_string(edit++);
        switch (kind(rng)) {
        case 0: // replaced
            b.push_back(fresh);
            break;
        case 1: // deleted
            break;
        default: // a new line inserted before it
            b.push_back(fresh);
            b.push_back(line);
            break;
        }
    }
    return b;
}

} // namespace

GeneratedText GeneratedText::distinctLines(int lines, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<uint32_t> word;
    GeneratedText text;
    text.a.reserve(static_cast<std::size_t>(lines));
    for (int i = 0; i < lines; ++i) {
        // The index keeps lines distinct even when two random values coincide.
        text.a.push_back("line " + std::to_string(i) + ": value " + std::to_string(word(rng)) +
                         " of the generated text");
    }
    text.b = editOnePercent(text.a, rng);
    return text;
}

GeneratedText GeneratedText::sourceLike(int lines, uint32_t seed)
{
    static const char *const common[] = {
        "{",     "}",        "    }",          "        }",
        "    {", "} else {", "        break;", "    return result;"};
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> percent(0, 99);
    // Both bounds are inclusive and index `common`, so the upper one must stay at its entry count
    // less one.
    std::uniform_int_distribution<int> pick(0, 7);
    std::uniform_int_distribution<int> number(0, 9999);
    GeneratedText text;
    text.a.reserve(static_cast<std::size_t>(lines));
    for (int i = 0; i < lines; ++i) {
        // A single draw picks the shape: 0 to 14 is blank, 15 to 24 a common line, 25 to 99 a
        // statement.
        const int p = percent(rng);
        if (p < 15)
            text.a.emplace_back();
        else if (p < 25)
            text.a.emplace_back(common[pick(rng)]);
        else
            text.a.push_back("    value" + std::to_string(number(rng)) + " = compute(" +
                             std::to_string(number(rng)) + ", item" + std::to_string(i % 997) +
                             ");");
    }
    text.b = editOnePercent(text.a, rng);
    return text;
}
