#pragma once

#include "engine/Difference.h"

#include <QObject>

#include <array>
#include <functional>
#include <memory>
#include <vector>

namespace Tandor {

class TextPane;

// "Scroll panes together": while on, a pane that scrolls takes the other with it, so that the
// lines side by side at the panes' tops correspond (correspondingLine). Through the differences
// of an out-of-date result nothing corresponds any more; the other pane then moves by as many
// lines as the one scrolled. Moves the window makes of both panes at once (the navigation
// buttons) are its own: while `held` says so, neither pane follows the other.
class ScrollTogether : public QObject
{
    Q_OBJECT
public:
    using Differences = std::shared_ptr<const std::vector<KestDiff::Difference>>;

    ScrollTogether(TextPane *left, TextPane *right, std::function<bool()> held,
                   QObject *parent = nullptr);

    // Off when made. Turned on, the right pane takes the place that corresponds to the left's.
    void setOn(bool on);
    bool isOn() const { return m_on; }

    void setDifferences(Differences differences, bool outOfDate);

    // The line of the other text that corresponds to line `line` of text `from` (0 for A), for
    // differences in ascending order in both texts: through an equal stretch line for line,
    // inside a block in proportion to the two sides' lengths (an empty side stands still). Lines
    // past the end of one text correspond to lines past the end of the other.
    // Example: with lines 10-13 of A changed into 10-11 of B, A's 12 gives B's 11, A's 20 B's 18.
    static int correspondingLine(const std::vector<KestDiff::Difference> &differences, int line,
                                 int from);

    // The top line the other pane takes when pane `from` has `top` at its top.
    int followingTop(int from, int top) const;

private:
    void follow(int moved);

    std::array<TextPane *, 2> m_panes;
    std::function<bool()> m_held;
    Differences m_differences;
    bool m_outOfDate = false;
    bool m_on = false;
    // Set while one pane is made to follow the other, so that its move is not followed back.
    bool m_following = false;
    // The panes' top lines as last seen, for the moves made through an out-of-date result.
    std::array<int, 2> m_tops{0, 0};
};

} // namespace Tandor
