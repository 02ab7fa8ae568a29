#pragma once

#include "text_view/TextStore.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace Tandor {

// The line endings of a text, one a line end, in order. The pane line model counts CR, LF and
// CR LF each as one line end, so texts that are the same line by line may still end their lines
// differently.
enum class LineEnding : uint8_t { Lf, CrLf, Cr };
std::vector<LineEnding> lineEndings(const TextStore &text);

// For two texts whose lines are the same: how their line endings differ, as a sentence for the
// user ("Text A ends its lines with CR LF, text B with LF."), empty when they do not. Texts with
// as many line ends are compared end by end; otherwise (blank lines ignored) by the kinds of
// ending each has.
QString lineEndingsDifference(const TextStore &a, const TextStore &b);

} // namespace Tandor
