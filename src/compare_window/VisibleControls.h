#pragma once

#include <QString>
#include <QTextCharFormat>

#include <utility>
#include <vector>

namespace Tandor {

// Characters that would hide text or change its order unseen are shown in the panes as visible
// marks, while the pane's text keeps them as they are (TextPane stores the mark and, as a
// character property, the character it stands for):
// - C0 controls other than TAB, LF and CR (NUL, ESC, ...): their Control Pictures (U+2400 + c),
//   DEL U+2421;
// - bidirectional controls: U+25B7 for those that set left-to-right (LRM, LRE, LRO, LRI),
//   U+25C1 for right-to-left (RLM, ALM, RLE, RLO, RLI), U+25C7 for the ends and first-strong
//   isolate (PDF, PDI, FSI);
// - C1 controls, zero-width and every other default-ignorable character: U+25AB;
// - the two separators U+2028, U+2029 and the noncharacters U+FDD0, U+FDD1, which Qt's document
//   takes as line or block breaks: the noncharacters U+FDD2 to U+FDD5.
// The marks are drawn in a colour of their own on a tinted background.
namespace VisibleControls {

// The property of a mark's format that holds the UTF-16 unit it stands for.
constexpr int OriginalCharProperty = QTextFormat::UserProperty + 1;

// The mark shown for a code point (both units of a surrogate pair get the same mark); 0 when the
// character is shown as it is.
char16_t standInFor(char32_t codePoint);
// Whether a unit is one of the marks.
bool isStandIn(char16_t unit);
// The format of a mark that stands for the given unit.
QTextCharFormat markFormat(char16_t original);

// A text as a pane shows it: each unit that needs a mark replaced by its mark.
struct MarkedText
{
    QString shown;
    // Where the marks stand in `shown`, in increasing order, with the unit each stands for.
    std::vector<std::pair<qsizetype, char16_t>> marks;

    // Calls f(position, length, original) for each run of neighbouring marks that stand for one
    // unit, in order: a line of NULs is one run and takes one format change.
    template<typename F> void forEachRun(F &&f) const
    {
        for (std::size_t k = 0; k < marks.size();) {
            const auto [pos, original] = marks[k];
            std::size_t end = k + 1;
            while (end < marks.size() && marks[end].second == original &&
                   marks[end].first == pos + qsizetype(end - k))
                ++end;
            f(pos, qsizetype(end - k), original);
            k = end;
        }
    }
};
// The text with its marks; `shown` shares the text, uncopied, when nothing needs a mark. A text
// handed over (moved in) takes its marks in place, also uncopied.
// Example: u"a\u2028b" gives shown u"a\uFDD2b" and marks {(1, 0x2028)}.
MarkedText markText(QString text);
// Marks the units of `shown` from `from` on in place, adding their marks to `marks`: a text marked
// a piece at a time as it grows (a piece must not end between the two units of a surrogate pair).
void markFrom(QString &shown, qsizetype from, std::vector<std::pair<qsizetype, char16_t>> &marks);
// The text a marked text was made from: each mark in `shown` put back to the unit it stands for,
// in place when `shown` is not shared.
QString unmarkText(MarkedText marked);

} // namespace VisibleControls

} // namespace Tandor
