#pragma once

#include "text_view/TextStore.h"

#include <QString>

#include <deque>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace Tandor {

// The lines of a pane's text as the comparison sees them, each a view of its UTF-8 bytes: every
// CR, LF and CR LF ends one line, and the pieces between line endings are the lines, so n line
// endings give n + 1 lines (a final line ending leaves a last, empty line; the empty text is one
// empty line).
//
// A line inside a narrow (ASCII) chunk of the store is viewed where it lies; the others are
// written out in `storage`. The UTF-8 is generalized as WTF-8 is: a surrogate that is not half of
// a pair is written as the three bytes of its own value, so that two lines are equal as bytes
// exactly when they are equal as UTF-16 units. Only ASCII bytes stand for ASCII characters, so the
// rules that ignore white space and case read the bytes as they would the units.
struct PaneLines
{
    std::vector<std::string_view> lines;
    // The bytes of the lines of wide chunks, in blocks that never move.
    std::vector<std::unique_ptr<char[]>> storage;
    // The lines that span chunks of the store, joined, and the last line (a deque never moves the
    // strings it holds, so their bytes stay where they are).
    std::deque<std::string> joined;
};

// The views point into the store's chunks (and `storage` and `joined`), which the store given must
// keep alive: a copy of the pane's store shares them. Empty when `stop` asks to stop, which is
// looked at every chunk or so of text.
std::optional<PaneLines> paneLines(const TextStore &text, const std::stop_token &stop = {});

} // namespace Tandor
