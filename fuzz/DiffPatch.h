#pragma once

#include <optional>
#include <string>
#include <string_view>

// A patch model that keeps line endings as bytes: the text is cut into lines after each LF,
// and a diff line stands for its text plus an LF unless "\ No newline at end of file" follows
// it. So a CR before the LF, a lone CR inside a line, or a lost or added line ending all count.
// Each hunk's old lines must equal the text's bytes, as patch checks them without fuzz.
// Nothing when the diff is malformed or does not fit the text.

// Applies a diff in the normal format ("2a3,4", "5,6c7", "8d7", "< ", "---", "> ").
std::optional<std::string> applyNormalDiff(std::string_view original, std::string_view diff);

// Applies a diff in the unified format ("--- ", "+++ ", "@@ -1,2 +1,3 @@", ' ', '-', '+').
std::optional<std::string> applyUnifiedDiff(std::string_view original, std::string_view diff);
