#pragma once

#include <QObject>

#include <array>

class QWidget;

namespace Tandor {

class TextPane;

// Which of the two panes the keyboard commands that act on one pane (Find, Go to Line) act on:
// the pane that has the focus, or else the one that last had it; a widget inside a pane (its
// find bar's field) counts as the pane. Text A until either pane has had the focus.
class FocusedPane : public QObject
{
    Q_OBJECT
public:
    explicit FocusedPane(std::array<TextPane *, 2> panes, QObject *parent = nullptr);

    int index() const;

private:
    // The pane `widget` is or lies in, -1 for none.
    int paneOf(const QWidget *widget) const;

    std::array<TextPane *, 2> m_panes;
    int m_index = 0;
};

} // namespace Tandor
