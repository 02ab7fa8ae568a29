#pragma once

#include "engine/Difference.h"

#include <QObject>

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace Tandor {

class PaneMarks;
class TextPane;

// Where the navigation buttons (Top, Prev, Next, Btm) and the wheel over the strip take the two
// panes, and which difference is the current one. They only set the panes' top lines (and, at a
// difference, scroll each pane sideways to its first changed character); whoever draws the strip
// sees the new positions.
//
// Next and Prev step through the list of differences from the place the buttons last left the
// panes, not from where the panes stand: a pane cannot always scroll as far as a difference asks
// (its end or its start is on screen), and choosing from its top line would then pick the same
// difference again and leave others out of reach. So Top, then Next, Next, ... visits every
// difference in order, and Btm, then Prev, Prev, ... the same in reverse. The place holds only
// while both panes stand where the buttons put them: once the user scrolls either pane (its
// scroll bar, the keyboard, the wheel, also the wheel over the strip) or a new result arrives, it
// is forgotten, and the next press chooses from the left pane's top line.
class DifferenceNavigator : public QObject
{
    Q_OBJECT
public:
    // `scrollsTogether` tells whether the right pane follows the left one by itself.
    DifferenceNavigator(std::array<TextPane *, 2> panes, PaneMarks &marks,
                        std::function<bool()> scrollsTogether, QObject *parent = nullptr);

    // A new result. The panes at the start, or at the end, of the texts, as Top or Btm left them,
    // are before the first, or after the last, difference of the new result too; any other place
    // in the old list means nothing in the new one.
    void setDifferences(const std::vector<KestDiff::Difference> &differences);
    // While the result is out of date there is no current difference, and Next and Prev do
    // nothing; the place Top or Btm left is kept for the next result.
    void setOutOfDate(bool outOfDate);

    void next();
    void previous();
    void toTop();
    void toBottom();
    // Both panes move by `lines` (positive towards the end of the texts); scrolled together, the
    // left pane moves and the right one follows it.
    void scrollBoth(int lines);

    // The difference Next or Prev last moved the panes to, -1 when there is none.
    int currentDifference() const { return m_current; }
    // Whether the buttons are moving the panes right now (their scrolling is not the user's).
    bool isMoving() const { return m_moving; }
    // The first line of each difference in text A and in text B.
    const std::vector<int32_t> &blockStartsA() const { return m_blockStartsA; }
    const std::vector<int32_t> &blockStartsB() const { return m_blockStartsB; }

Q_SIGNALS:
    void currentDifferenceChanged(int index);

private:
    void forgetPlaceIfScrolled();
    // Records the place with the panes' top lines as they stand now, and tells of a new current
    // difference.
    void setPlace(std::optional<int> place);
    void moveTo(int index);
    void showFirstChangedCharacters();
    int differenceCount() const { return static_cast<int>(m_blockStartsA.size()); }

    std::array<TextPane *, 2> m_panes;
    PaneMarks &m_marks;
    std::function<bool()> m_scrollsTogether;
    std::vector<int32_t> m_blockStartsA;
    std::vector<int32_t> m_blockStartsB;
    bool m_outOfDate = false;
    // Where the buttons last left the panes, as a place in the list of differences: -1 before the
    // first (Top), i at difference i, the list's size after the last (Btm); empty when not known.
    std::optional<int> m_place;
    // The panes' top lines as the buttons left them; any other top line means they scrolled.
    std::array<int, 2> m_placeTopLines{0, 0};
    bool m_moving = false;
    // m_place when it is a difference, else -1.
    int m_current = -1;
    // The current difference's changed characters were being searched when the buttons moved to
    // it: the panes scroll sideways to them once they are found.
    bool m_columnsAwaited = false;
};

} // namespace Tandor
