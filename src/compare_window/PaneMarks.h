#pragma once

#include "compare_window/ChangedChars.h"
#include "engine/Difference.h"
#include "engine/LineKeys.h"

#include <QHash>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

#include <array>
#include <memory>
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

private:
    void refreshPane(size_t index);
    // The pane's update request: marks again when the view has left the marked lines.
    void followView(size_t index);
    const ChangedChars &changedChars(const QString &a, const QString &b);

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
    // Edits are followed once the document has finished changing.
    QTimer m_afterEdit;
};

} // namespace Tandor
