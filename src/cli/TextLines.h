#pragma once

#include <string>
#include <string_view>
#include <vector>

// The lines of a file's bytes, as views into those bytes, without their line endings.
// CR, LF and CR LF each end a line.
struct TextLines
{
    std::vector<std::string_view> lines;
    // True when the last line has no line ending (only in the diff line model).
    bool lastLineUnterminated = false;

    // As diff sees a file: a line ending at the very end does not start one more, empty line.
    static TextLines forDiff(std::string_view bytes);
    // As the comparison window sees a text: split at every line ending, so a final line ending
    // gives a last, empty line and an empty text gives one empty line.
    static TextLines forWindow(std::string_view bytes);
};
