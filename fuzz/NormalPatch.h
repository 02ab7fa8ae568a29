#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// A text as the normal diff format sees it: its lines, and whether the last one lacks a line
// ending.
struct PatchText
{
    std::vector<std::string> lines;
    bool lastLineUnterminated = false;

    bool operator==(const PatchText &) const = default;
};

// Applies a diff in the normal format ("2a3,4", "5,6c7", "8d7", "< ", "---", "> ",
// "\ No newline at end of file") to a text, checking each hunk's old lines as patch does without
// fuzz. Nothing when the diff is malformed or does not fit the text.
std::optional<PatchText> applyNormalDiff(const PatchText &original, std::string_view diff);
