#pragma once

#include "compare_window/ChangedChars.h"
#include "compare_window/ChangedCharsSearch.h"
#include "engine/Difference.h"
#include "engine/LineKeys.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace Tandor {

class TextPane;

// Marks the differences in the two panes, for the lines on view and a screen's worth above and
// below them: each block's lines get a light tint (a changed block on both sides, a deleted block
// in A, an added block in B); the lines of a changed block are paired in order (line i of A with
// line i of B, as far as both go) and the characters that differ within a pair get a stronger
// tint (findChangedChars); a block with no lines on one side shows as a rule in that pane where
// the other side's lines stand. The current difference gets a stronger tint and a frame.
// Line and character marks are the panes' tints, rules and frames their line frames;
// the text is never touched. Character marks are kept by the text of the pair, so scrolling back,
// editing elsewhere and comparing again reuse them; nothing is computed for lines not looked at.
// A pair too long or too unlike to be searched while the window draws is searched in the
// background (ChangedCharsSearch) and marked when the search is done; a pair that even that search
// cannot afford keeps its line tint and carries a note that its characters are not marked.
class PaneMarks : public QObject
{
    Q_OBJECT
public:
    using Differences = std::shared_ptr<const std::vector<KestDiff::Difference>>;

    PaneMarks(TextPane *left, TextPane *right, QObject *parent = nullptr);

    void setDifferences(Differences differences);
    // Index into the differences of the one drawn stronger, -1 for none.
    void setCurrentDifference(int index);
    void setShown(bool lines, bool characters);
    // The ignore rules the characters of a pair are compared under (the next marks on).
    void setLineRules(const KestDiff::LineRules &rules);

    // Marks the lines around both views again.
    void refresh();

    // Where the characters of difference `index` first differ, in each pane's first line of the
    // block: the start of the first changed run (where the runs cannot be searched, the end of
    // the lines' common start), 0 for a block with lines on one side only, -1 for a pane without
    // lines in the block; nothing while the runs are being searched (runsFound() follows).
    std::optional<std::array<int, 2>> firstChangedColumns(int index);

    // The note on a line whose characters are not marked.
    static QString unmarkedNote();

Q_SIGNALS:
    // The background search found the runs of a line pair (the marks are redrawn already).
    void runsFound();

private:
    void refreshPane(size_t index);
    // The pane's update request: marks again when the view has left the marked lines.
    void followView(size_t index);
    const ChangedChars &changedChars(const QString &a, const QString &b);
    // The runs of line `lineA` of text A against `lineB` of text B: searched at once when short,
    // else (or when the quick search gives up) what the background search has found, or nullptr
    // while it is still to come.
    const ChangedChars *pairRuns(int lineA, int lineB);

    std::array<TextPane *, 2> m_panes;
    Differences m_differences;
    int m_current = -1;
    bool m_lines = true;
    bool m_characters = true;
    KestDiff::LineRules m_rules;
    bool m_refreshing = false;
    // The lines [first, last] of each pane that carry marks now.
    std::array<QPair<int, int>, 2> m_marked{{{0, -1}, {0, -1}}};
    QHash<QPair<QString, QString>, ChangedChars> m_changedChars;
    qsizetype m_cachedUnits = 0;
    ChangedCharsSearch m_search;
    // Edits are followed once the document has finished changing.
    QTimer m_afterEdit;
};

} // namespace Tandor
