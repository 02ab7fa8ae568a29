#pragma once

#include "text_view/TextStore.h"

#include <QString>

#include <optional>
#include <stop_token>
#include <string_view>
#include <vector>

namespace Tandor {

// The lines of a pane's text as the comparison sees them, each a view of its UTF-16 code units as
// bytes: every CR, LF and CR LF ends one line, and the pieces between line endings are the lines,
// so n line endings give n + 1 lines (a final line ending leaves a last, empty line; the empty
// text is one empty line). Two lines are equal as views exactly when they are equal as text.
struct PaneLines
{
    std::vector<std::string_view> lines;
    // The lines that span chunks of the store, joined: the views of those point here. (A QString
    // keeps its characters where they are when the vector moves it.)
    std::vector<QString> joined;
};

// The views point into the store's chunks (and `joined`), which the store given must keep alive:
// a copy of the pane's store shares them. Empty when `stop` asks to stop, which is looked at
// every chunk or so of text.
std::optional<PaneLines> paneLines(const TextStore &text, const std::stop_token &stop = {});

} // namespace Tandor
