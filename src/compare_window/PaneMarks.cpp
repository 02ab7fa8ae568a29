/*
 * Turns a list of line differences into tints, frames and notes on two text panes, and finds where
 * the characters of a difference first differ. Every setter that changes what is drawn ends in
 * refresh(), which rebuilds both panes' marks through refreshPane(); scrolling goes through
 * followView(), which rebuilds one pane only when its view leaves the range in m_marked. Character
 * runs come from pairRuns(), which tries a quick search cached by text and then a background
 * search kept by line numbers. When that search reports a result, refresh() runs again and picks
 * it up.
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

// Character marks kept, and units of their texts, before the cache starts afresh.
constexpr qsizetype keptPairs = 4096;
// Checked before a pair is added, so the total can pass this limit by one pair, at most 2 * 16384
// = 32768 units, since pairRuns() sends no longer lines here.
constexpr qsizetype keptUnits = 4 * 1024 * 1024;
// Lines longer than this are never copied out of the store on the user-interface thread: their
// pairs are searched in the background.
constexpr int quickLineLength = 16384;

// One side of a difference: its first line (or the line before which the other side's lines
// stand) and its number of lines.
struct Side
{
    int start;
    int count;
};

// An end below 0 means the side has no lines, and its start is then only a position. Otherwise
// both ends are inclusive: start 4 and end 6 give 6 - 4 + 1 = 3 lines.
Side sideOf(const Difference &d, size_t pane)
{
    if (pane == 0)
        return {d.DeletedStart(), d.DeletedEnd() >= 0 ? d.DeletedEnd() - d.DeletedStart() + 1 : 0};
    return {d.AddedStart(), d.AddedEnd() >= 0 ? d.AddedEnd() - d.AddedStart() + 1 : 0};
}

// Units at the start of line `lineA` of a and line `lineB` of b that the two have in common,
// compared a piece at a time so that no long line is copied whole.
int commonStart(const TextStore &a, int lineA, const TextStore &b, int lineB)
{
    constexpr qsizetype piece = 4096;
    const qsizetype length = std::min(a.lineLength(lineA), b.lineLength(lineB));
    const qsizetype startA = a.lineStart(lineA);
    const qsizetype startB = b.lineStart(lineB);
    for (qsizetype at = 0; at < length; at += piece) {
        const qsizetype count = std::min(piece, length - at);
        const QString pieceA = a.mid(startA + at, count);
        const QString pieceB = b.mid(startB + at, count);
        // Both pieces hold `count` units because `length` is the shorter line's, so the one-ended
        // form of mismatch cannot run past pieceB. A first difference at unit 5000 is found in the
        // second piece, as 4096 + 904.
        const auto differ = std::mismatch(pieceA.begin(), pieceA.end(), pieceB.begin());
        if (differ.first != pieceA.end())
            return static_cast<int>(at + (differ.first - pieceA.begin()));
    }
    // No piece differed: the lines are equal, or the shorter one is the start of the longer.
    return static_cast<int>(length);
}

} // namespace

PaneMarks::PaneMarks(TextPane *left, TextPane *right, QObject *parent)
    : QObject(parent)
    , m_panes{left, right}
{
    // Single shot with no interval: several change signals in a row restart the same timer, so
    // they lead to one refresh when control is back in the event loop.
    m_afterEdit.setSingleShot(true);
    m_afterEdit.setInterval(0);
    connect(&m_afterEdit, &QTimer::timeout, this, &PaneMarks::refresh);
    for (size_t i = 0; i < 2; ++i) {
        connect(m_panes[i], &TextView::shownLinesChanged, this, [this, i] { followView(i); });
        connect(m_panes[i], &TextView::contentsChanged, &m_afterEdit, qOverload<>(&QTimer::start));
        connect(m_panes[i], &TextView::textReplaced, &m_afterEdit, qOverload<>(&QTimer::start));
        // The background results are kept by line numbers, which any edit may shift.
        connect(m_panes[i], &TextView::contentsChanged, &m_search, &ChangedCharsSearch::clear);
        connect(m_panes[i], &TextView::textReplaced, &m_search, &ChangedCharsSearch::clear);
    }
    connect(&m_search, &ChangedCharsSearch::found, this, [this] {
        refresh();
        Q_EMIT runsFound();
    });
}

QString PaneMarks::unmarkedNote()
{
    return tr("changed characters not marked");
}

void PaneMarks::setDifferences(Differences differences)
{
    // The old index means nothing in the new list, so no difference is current until
    // setCurrentDifference() is called. Both stores of character runs stay, as runs depend on the
    // texts and rules and not on the differences.
    m_differences = std::move(differences);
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
    // The cache key holds only the two texts, so runs found under the old rules would otherwise be
    // returned for the new ones. The marks on view stay as they are until the next refresh.
    m_changedChars.clear();
    m_cachedUnits = 0;
    m_search.clear();
}

void PaneMarks::refresh()
{
    refreshPane(0);
    refreshPane(1);
}

void PaneMarks::followView(size_t index)
{
    const TextPane *pane = m_panes[index];
    // Setting a pane's marks may make it signal again while refreshPane() is still at work;
    // m_refreshing stops that from starting a nested refresh.
    if (m_refreshing || !m_differences || (!m_lines && !m_characters))
        return;
    const int top = pane->topLine();
    // With the top line at 100 and 40 lines on view, refreshPane() marks 60 to 180, so marks are
    // rebuilt once the top is above 60 or below 140.
    if (top < m_marked[index].first || top + pane->visibleLineCount() > m_marked[index].second)
        refreshPane(index);
}

// The reference points into the hash, and a later call may clear or regrow it, so use the result
// before asking for another pair.
const ChangedChars &PaneMarks::changedChars(const QString &a, const QString &b)
{
    const QPair<QString, QString> key(a, b);
    auto found = m_changedChars.constFind(key);
    if (found != m_changedChars.constEnd())
        return *found;
    if (m_changedChars.size() >= keptPairs || m_cachedUnits >= keptUnits) {
        m_changedChars.clear();
        m_cachedUnits = 0;
    }
    m_cachedUnits += a.size() + b.size();
    return *m_changedChars.insert(
        key, findChangedChars(std::u16string_view(reinterpret_cast<const char16_t *>(a.utf16()),
                                                  static_cast<size_t>(a.size())),
                              std::u16string_view(reinterpret_cast<const char16_t *>(b.utf16()),
                                                  static_cast<size_t>(b.size())),
                              m_rules));
}

const ChangedChars *PaneMarks::pairRuns(int lineA, int lineB)
{
    const TextPane *a = m_panes[0];
    const TextPane *b = m_panes[1];
    if (std::max(a->lineLength(lineA), b->lineLength(lineB)) <= quickLineLength) {
        const ChangedChars &quick = changedChars(a->lineText(lineA), b->lineText(lineB));
        // An incomplete quick result stays cached too, so later refreshes go straight on to the
        // background search without repeating the quick one.
        if (quick.complete)
            return &quick;
    }
    if (const ChangedChars *found = m_search.result({lineA, lineB}))
        return found;
    m_search.request({lineA, lineB}, a->store(), b->store(), m_rules);
    return nullptr;
}

// Only the block's first line pair is looked at. An empty optional means "ask again later" and
// differs from -1, which is a final answer.
std::optional<std::array<int, 2>> PaneMarks::firstChangedColumns(int index)
{
    if (!m_differences || index < 0 || index >= static_cast<int>(m_differences->size()))
        return std::array<int, 2>{-1, -1};
    const Difference &d = (*m_differences)[static_cast<size_t>(index)];
    const Side a = sideOf(d, 0);
    const Side b = sideOf(d, 1);
    std::array<int, 2> columns{a.count > 0 ? 0 : -1, b.count > 0 ? 0 : -1};
    // The differences may be older than the last edit, so their lines may no longer exist; the
    // columns set above are then the answer.
    if (a.count == 0 || b.count == 0 || a.start >= m_panes[0]->lineCount() ||
        b.start >= m_panes[1]->lineCount())
        return columns;
    const ChangedChars *runs = pairRuns(a.start, b.start);
    if (!runs)
        return std::nullopt;
    // Even the background search gave up, so the plain common start of the two lines stands in for
    // the first run, the same column in both panes.
    if (!runs->complete) {
        const int common = commonStart(m_panes[0]->store(), a.start, m_panes[1]->store(), b.start);
        return std::array<int, 2>{common, common};
    }
    if (!runs->a.empty())
        columns[0] = runs->a.front().start;
    if (!runs->b.empty())
        columns[1] = runs->b.front().start;
    return columns;
}

// The differences are in ascending order in both texts, so those that reach the marked lines are
// found by bisection and walked until they start below them.
void PaneMarks::refreshPane(size_t index)
{
    TextPane *pane = m_panes[index];
    const TextPane *other = m_panes[1 - index];
    const QScopedValueRollback<bool> refreshing(m_refreshing, true);
    std::vector<TextPane::LineTint> tints;
    std::vector<TextPane::LineFrame> frames;
    std::vector<TextPane::LineNote> notes;
    if (!m_differences || (!m_lines && !m_characters)) {
        m_marked[index] = {0, -1};
        pane->setTints({});
        pane->setLineFrames({});
        pane->setLineNotes({});
        return;
    }

    const int top = pane->topLine();
    const int screen = pane->visibleLineCount();
    const int first = std::max(top - screen, 0);
    const int last = top + 2 * screen;
    m_marked[index] = {first, last};

    const std::vector<Difference> &diffs = *m_differences;
    auto it = std::partition_point(diffs.begin(), diffs.end(), [&](const Difference &d) {
        const Side side = sideOf(d, index);
        return side.start + std::max(side.count - 1, 0) < first;
    });
    for (; it != diffs.end(); ++it) {
        const Side side = sideOf(*it, index);
        // One line of slack, because a side without lines at last + 1 is drawn as a rule at the
        // lower edge of line last.
        if (side.start > last + 1)
            break;
        const bool current = it - diffs.begin() == m_current;
        if (side.count == 0) {
            // A last line one before the first marks an empty range, which shows as a rule between
            // two lines.
            if (m_lines)
                frames.push_back(
                    {side.start, side.start - 1, current ? currentFrameColour : ruleColour});
            continue;
        }
        // The frame spans the whole block, not just the marked part, so no false edge appears
        // where the marks end.
        if (m_lines && current)
            frames.push_back({side.start, side.start + side.count - 1, currentFrameColour});
        const Side otherSide = sideOf(*it, 1 - index);
        const int from = std::max(side.start, first);
        const int to = std::min(side.start + side.count - 1, last);
        // After an edit the old differences can reach past the end of the text until new ones are
        // set.
        for (int line = from; line <= to && line < pane->lineCount(); ++line) {
            if (m_lines)
                tints.push_back({line, -1, -1, current ? currentLineTint : lineTint});
            const int pair = line - side.start;
            if (!m_characters || pair >= otherSide.count)
                continue;
            const int partner = otherSide.start + pair;
            if (partner >= other->lineCount())
                continue;
            // pairRuns() takes the left pane's line first, whichever pane is being marked, so both
            // panes share one result for a pair.
            const ChangedChars *runs =
                index == 0 ? pairRuns(line, partner) : pairRuns(partner, line);
            if (!runs)
                continue;
            if (!runs->complete) {
                notes.push_back({line, unmarkedNote()});
                continue;
            }
            for (const CharSpan &span : index == 0 ? runs->a : runs->b)
                tints.push_back({line, span.start, span.length, characterTint});
        }
    }
    pane->setTints(std::move(tints));
    pane->setLineFrames(std::move(frames));
    pane->setLineNotes(std::move(notes));
}

} // namespace Tandor
