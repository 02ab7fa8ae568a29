/*
 * Builds each pane's tints and frames from the list of differences, for a window of about three
 * screens around the lines it shows. A new list, current index or choice of marks is stored and
 * then applied to both panes through refresh(), while a scroll goes through followView(), which
 * rebuilds one pane once its view leaves the window kept in m_marked. Edits reach refresh() by way
 * of a timer. Both panes share one cache of character marks, keyed by the texts in A, B order
 * whichever pane asks. setDifferences() drops the current index, so setCurrentDifference() has to
 * come after it.
 */
#include "compare_window/PaneMarks.h"

#include "compare_window/TextPane.h"

#include <QScopedValueRollback>

#include <algorithm>

namespace Tandor {

namespace {

using KestDiff::Difference;

// Tints of the "Different" colour (255, 204, 0) over the panes' white.
const QColor lineTint(255, 242, 194);
const QColor currentLineTint(255, 228, 140);
const QColor characterTint(255, 196, 60);
const QColor ruleColour(240, 176, 0);
const QColor currentFrameColour(204, 112, 0);

// Character marks kept before the cache starts afresh.
constexpr qsizetype keptPairs = 4096;

// One side of a difference: its first line (or the line before which the other side's lines
// stand) and its number of lines.
struct Side
{
    int start;
    int count;
};

// A negative end means the side has no lines and gives count 0, with start still telling where the
// rule goes. Otherwise both ends are inclusive: start 5 and end 7 give 3 lines.
Side sideOf(const Difference &d, size_t pane)
{
    if (pane == 0)
        return {d.DeletedStart(), d.DeletedEnd() >= 0 ? d.DeletedEnd() - d.DeletedStart() + 1 : 0};
    return {d.AddedStart(), d.AddedEnd() >= 0 ? d.AddedEnd() - d.AddedStart() + 1 : 0};
}

} // namespace

PaneMarks::PaneMarks(TextPane *left, TextPane *right, QObject *parent)
    : QObject(parent)
    , m_panes{left, right}
{
    // Each signal restarts the timer, so a burst of edits leads to one refresh once control is
    // back in the event loop. Both panes are redone, since an edit in one changes the pairs seen
    // from the other.
    m_afterEdit.setSingleShot(true);
    m_afterEdit.setInterval(0);
    connect(&m_afterEdit, &QTimer::timeout, this, &PaneMarks::refresh);
    for (size_t i = 0; i < 2; ++i) {
        connect(m_panes[i], &TextView::shownLinesChanged, this, [this, i] { followView(i); });
        connect(m_panes[i], &TextView::contentsChanged, &m_afterEdit, qOverload<>(&QTimer::start));
        connect(m_panes[i], &TextView::textReplaced, &m_afterEdit, qOverload<>(&QTimer::start));
    }
}

void PaneMarks::setDifferences(Differences differences)
{
    m_differences = std::move(differences);
    // The old index counted into the list just replaced.
    m_current = -1;
    refresh();
}

void PaneMarks::setCurrentDifference(int index)
{
    if (index == m_current)
        return;
    m_current = index;
    refresh();
}

void PaneMarks::setShown(bool lines, bool characters)
{
    if (lines == m_lines && characters == m_characters)
        return;
    m_lines = lines;
    m_characters = characters;
    refresh();
}

void PaneMarks::setLineRules(const KestDiff::LineRules &rules)
{
    if (rules == m_rules)
        return;
    m_rules = rules;
    // The key holds the two texts but not the rules, so results found under the old rules would
    // still be returned. Nothing is redrawn here; the marks change with the next refresh.
    m_changedChars.clear();
}

void PaneMarks::refresh()
{
    refreshPane(0);
    refreshPane(1);
}

void PaneMarks::followView(size_t index)
{
    const TextPane *pane = m_panes[index];
    if (m_refreshing || !m_differences || (!m_lines && !m_characters))
        return;
    const int top = pane->topLine();
    if (top < m_marked[index].first || top + pane->visibleLineCount() > m_marked[index].second)
        refreshPane(index);
}

const ChangedChars &PaneMarks::changedChars(const QString &a, const QString &b)
{
    const QPair<QString, QString> key(a, b);
    auto found = m_changedChars.constFind(key);
    if (found != m_changedChars.constEnd())
        return *found;
    // Clearing comes before the insertion, so the returned reference stays good until the next
    // call that adds a pair.
    if (m_changedChars.size() >= keptPairs)
        m_changedChars.clear();
    return *m_changedChars.insert(
        key, findChangedChars(std::u16string_view(reinterpret_cast<const char16_t *>(a.utf16()),
                                                  static_cast<size_t>(a.size())),
                              std::u16string_view(reinterpret_cast<const char16_t *>(b.utf16()),
                                                  static_cast<size_t>(b.size())),
                              m_rules));
}

// The differences are in ascending order in both texts, so those that reach the marked lines are
// found by bisection and walked until they start below them.
void PaneMarks::refreshPane(size_t index)
{
    TextPane *pane = m_panes[index];
    const TextPane *other = m_panes[1 - index];
    // Keeps followView() from starting another pass if the pane reports a change of view during
    // this one; the early return below restores the flag too.
    const QScopedValueRollback<bool> refreshing(m_refreshing, true);
    std::vector<TextPane::LineTint> tints;
    std::vector<TextPane::LineFrame> frames;
    if (!m_differences || (!m_lines && !m_characters)) {
        m_marked[index] = {0, -1};
        pane->setTints({});
        pane->setLineFrames({});
        return;
    }

    const int top = pane->topLine();
    const int screen = pane->visibleLineCount();
    const int first = std::max(top - screen, 0);
    const int last = top + 2 * screen;
    m_marked[index] = {first, last};

    const std::vector<Difference> &diffs = *m_differences;
    // Skips the differences that end above the window; a side without lines counts as lying at its
    // start line.
    auto it = std::partition_point(diffs.begin(), diffs.end(), [&](const Difference &d) {
        const Side side = sideOf(d, index);
        return side.start + std::max(side.count - 1, 0) < first;
    });
    for (; it != diffs.end(); ++it) {
        const Side side = sideOf(*it, index);
        // One line of slack keeps a rule that stands just below the last marked line.
        if (side.start > last + 1)
            break;
        const bool current = it - diffs.begin() == m_current;
        if (side.count == 0) {
            // A last line one less than the first describes a frame around no lines, the form used
            // here for a rule.
            if (m_lines)
                frames.push_back(
                    {side.start, side.start - 1, current ? currentFrameColour : ruleColour});
            continue;
        }
        if (m_lines && current)
            frames.push_back({side.start, side.start + side.count - 1, currentFrameColour});
        const Side otherSide = sideOf(*it, 1 - index);
        // Clipping to the window keeps a block of many thousand lines from being walked in full.
        const int from = std::max(side.start, first);
        const int to = std::min(side.start + side.count - 1, last);
        // After an edit the list may still describe the earlier text, so its line numbers are
        // checked against both panes' present line counts.
        for (int line = from; line <= to && line < pane->lineCount(); ++line) {
            if (m_lines)
                tints.push_back({line, -1, -1, current ? currentLineTint : lineTint});
            const int pair = line - side.start;
            if (!m_characters || pair >= otherSide.count)
                continue;
            const int partner = otherSide.start + pair;
            if (partner >= other->lineCount())
                continue;
            // A very long line is marked whole without copying its text.
            const int length = pane->lineLength(line);
            if (std::max(length, other->lineLength(partner)) > changedCharsLineLimit) {
                if (length > 0)
                    tints.push_back({line, 0, length, characterTint});
                continue;
            }
            const QString text = pane->lineText(line);
            const QString partnerText = other->lineText(partner);
            // The arguments are always A's text, then B's, so the second pane finds the entry made
            // by the first and takes the spans of its own side.
            const ChangedChars &changed =
                index == 0 ? changedChars(text, partnerText) : changedChars(partnerText, text);
            for (const CharSpan &span : index == 0 ? changed.a : changed.b)
                tints.push_back({line, span.start, span.length, characterTint});
        }
    }
    pane->setTints(std::move(tints));
    pane->setLineFrames(std::move(frames));
}

} // namespace Tandor
