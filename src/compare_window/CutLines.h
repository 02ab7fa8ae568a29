#pragma once

#include "compare_window/PaneLayout.h"
#include "compare_window/VisibleControls.h"

#include <QString>
#include <QTextCharFormat>

#include <utility>
#include <vector>

class QTextBlock;

namespace Tandor {

// A line of millions of characters costs a text layout memory and time in proportion to its whole
// length each time the line is laid out or the cursor steps through it (Qt's text engine works out
// the character attributes and glyph space of the whole block: 800 MB and seconds for 20 million
// characters), however little of it is drawn. So a line set into a pane that is longer than
// keptUnits is stored in the document as its first keptUnits units and one marker character; the
// marker's format holds the rest of the line, in the units the text had, and the pane's text()
// puts it back in the marker's place. The line stays one display line; the marker is drawn muted,
// with the count of units it stands for after it. Deleting the marker deletes the rest of the line,
// and undoing brings it back with it.
namespace CutLines {

// The units of a cut line that the document keeps: half of what the layout lays out of any line
// (PaneLayout), so that a cut line is laid out whole, marker and all, with room for editing.
constexpr qsizetype keptUnits = PaneLayout::shownUnits / 2;
// The property of the marker's format that holds the rest of the line.
constexpr int RestProperty = VisibleControls::OriginalCharProperty + 1;
// The marker character (an ellipsis); only a character with RestProperty in its format is one.
constexpr char16_t markerUnit = 0x2026;

QTextCharFormat markerFormat(const QString &rest);
// The rest of the line that the block's marker stands for, when the block ends in a marker (as a
// block being filled does); null otherwise.
QString restOf(const QTextBlock &block);
// The rest of the line that a marker at document position `position` of the block stands for;
// null when no marker stands there. With no position: the first marker of the block.
QString restAt(const QTextBlock &block, int position = -1);
// What is drawn after a marker: " 19,900,000 more characters".
QString countText(qsizetype restUnits);
// Where a line of the shown text that starts at `lineStart` is cut: keptUnits on, or one unit
// earlier so that a surrogate pair stays whole.
qsizetype cutAt(const QString &shown, qsizetype lineStart);
// Units [from, to) of the text `marked` was made from (its marks put back).
QString originalUnits(const VisibleControls::MarkedText &marked, qsizetype from, qsizetype to);

// The rest of a line that is cut: units [cut, end) of the text (end: the line's end), its marks
// put back.
struct Rest
{
    qsizetype cut;
    qsizetype end;
    QString units;
};
// The lines of a text in the pane line model (one more than its line endings: CR, LF, CR LF) and,
// when asked for, the [start, end) of each line longer than keptUnits, in one pass. With `from`,
// those of the part of the text from there on, `from` being the start of a line.
int countLines(const QString &shown,
               std::vector<std::pair<qsizetype, qsizetype>> *longLines = nullptr,
               qsizetype from = 0);
// The rests of the long lines of `marked` (countLines), in order; made where the text is made (a
// load's thread), so that the pane does not copy them while it takes the text.
std::vector<Rest> restsOf(const VisibleControls::MarkedText &marked,
                          const std::vector<std::pair<qsizetype, qsizetype>> &longLines);

} // namespace CutLines

} // namespace Tandor
