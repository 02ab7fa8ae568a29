#pragma once

#include <QString>

#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

namespace Tandor {

// The lines of a pane's text as the comparison sees them, each a view of its UTF-16 code units as
// bytes: every CR, LF and CR LF ends one line, and the pieces between line endings are the lines,
// so n line endings give n + 1 lines (a final line ending leaves a last, empty line; the empty
// text is one empty line). Two lines are equal as views exactly when they are equal as text. The
// views point into `text`, which must outlive them. Empty when `stop` asks to stop, which is
// looked at every megabyte or so of text.
std::optional<std::vector<std::string_view>> paneLines(const QString &text,
                                                       const std::stop_token &stop = {});

} // namespace Tandor
