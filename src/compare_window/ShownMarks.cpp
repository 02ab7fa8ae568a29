#include "compare_window/ShownMarks.h"

#include "compare_window/ConnectorStrip.h"
#include "compare_window/DifferenceNavigator.h"
#include "compare_window/PaneMarks.h"
#include "compare_window/TextPane.h"
#include "compare_window/ViewOptions.h"

namespace Tandor {

namespace {

// The View menu's check item of each mark.
ViewOptions::Item itemOf(ShownMarks::Mark mark)
{
    switch (mark) {
    case ShownMarks::Mark::Lines: return ViewOptions::Item::LineMarks;
    case ShownMarks::Mark::Characters: return ViewOptions::Item::CharacterMarks;
    case ShownMarks::Mark::LineNumbers: return ViewOptions::Item::LineNumbers;
    }
    return ViewOptions::Item::LineMarks;
}

} // namespace

ShownMarks::ShownMarks(std::array<TextPane *, 2> panes, PaneMarks &marks, ConnectorStrip &strip,
                       const DifferenceNavigator &navigator, ViewOptions &items, QObject *parent)
    : QObject(parent)
    , m_panes(panes)
    , m_marks(marks)
    , m_strip(strip)
    , m_navigator(navigator)
    , m_items(items)
{
    connect(&navigator, &DifferenceNavigator::currentDifferenceChanged, this,
            &ShownMarks::showCurrentDifference);
}

void ShownMarks::setShown(Mark mark, bool shown)
{
    m_shown[static_cast<size_t>(mark)] = shown;
    m_items.setChecked(itemOf(mark), shown);

    if (mark == Mark::LineNumbers) {
        for (TextPane *pane : m_panes)
            pane->setLineNumbersShown(shown);
        return;
    }
    m_marks.setShown(isShown(Mark::Lines), isShown(Mark::Characters));
    if (mark == Mark::Lines) {
        m_strip.setCurrentDifference(shown ? m_navigator.currentDifference() : -1);
        m_strip.redraw();
    }
}

// The strip is drawn again at once: moving to a difference the panes already show changes no top
// line, so the poll would not redraw it.
void ShownMarks::showCurrentDifference(int index)
{
    m_marks.setCurrentDifference(index);
    m_strip.setCurrentDifference(isShown(Mark::Lines) ? index : -1);
    m_strip.redraw();
}

} // namespace Tandor
