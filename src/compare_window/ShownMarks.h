#pragma once

#include <QObject>

#include <array>
#include <cstddef>

namespace Tandor {

class ConnectorStrip;
class DifferenceNavigator;
class PaneMarks;
class TextPane;
class ViewOptions;

// What the panes show besides the text (the View menu's Line Marks, Character Marks and Line
// Numbers): all on when the window opens, kept for the window's life only. Lines: the
// differences' lines tinted, rules for one-sided blocks, and the current difference drawn
// stronger in the panes and on the strip, which follow the navigator's current difference.
class ShownMarks : public QObject
{
    Q_OBJECT
public:
    enum class Mark { Lines, Characters, LineNumbers };

    ShownMarks(std::array<TextPane *, 2> panes, PaneMarks &marks, ConnectorStrip &strip,
               const DifferenceNavigator &navigator, ViewOptions &items, QObject *parent = nullptr);

    void setShown(Mark mark, bool shown);
    bool isShown(Mark mark) const { return m_shown[static_cast<size_t>(mark)]; }
    void toggle(Mark mark) { setShown(mark, !isShown(mark)); }

private:
    void showCurrentDifference(int index);

    std::array<TextPane *, 2> m_panes;
    PaneMarks &m_marks;
    ConnectorStrip &m_strip;
    const DifferenceNavigator &m_navigator;
    ViewOptions &m_items;
    std::array<bool, 3> m_shown{true, true, true};
};

} // namespace Tandor
