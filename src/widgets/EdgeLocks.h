#pragma once

#include <QFlags>
#include <QRect>
#include <QSize>

#include <vector>

class QWidget;

namespace Tandor {

// Edge locks for the controls of one window. Each registered control keeps its distance to the
// locked edges of the window's content area when that area is resized: locked left and right it
// stretches, locked right only it moves with the right edge, with no horizontal lock it stays put
// (and likewise top and bottom). Distances are measured in content coordinates even for a control
// that sits inside another, so register containers before the controls inside them.
class EdgeLocks
{
public:
    enum Lock { Left = 1, Top = 2, Right = 4, Bottom = 8 };
    Q_DECLARE_FLAGS(Locks, Lock)

    // `content` is the widget whose area the locks refer to; `size` its size at design time.
    EdgeLocks(QWidget *content, QSize size);

    void add(QWidget *control, Locks locks);

    // Applies the size change from the last applied (or design) size to the content's current size.
    void apply();

    QSize lastSize() const { return m_size; }

    // A control's rectangle in content coordinates.
    QRect contentRect(const QWidget *control) const;
    // Moves a control (and so the controls inside it) to the given left edge in content
    // coordinates.
    void setContentLeft(QWidget *control, int left) const;

private:
    struct Entry
    {
        QWidget *control;
        Locks locks;
    };

    QWidget *m_content;
    QSize m_size;
    std::vector<Entry> m_entries;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(EdgeLocks::Locks)

} // namespace Tandor
