/*
 * Keeps one checkable menu action per row, whose place in the menu is its row number, and ticks
 * only the chosen one.
 */
#include "widgets/BevelMenuButton.h"

#include <QAction>
#include <QMenu>

namespace Tandor {

BevelMenuButton::BevelMenuButton(const QString &caption, QWidget *parent)
    : QPushButton(caption, parent)
    , m_menu(new QMenu(this))
{
    setMenu(m_menu);
}

void BevelMenuButton::addRow(const QString &label)
{
    const int row = rowCount();
    QAction *action = m_menu->addAction(label);
    action->setCheckable(true);
    // The captured number stays right because rows are only appended.
    connect(action, &QAction::triggered, this, [this, row] { pick(row); });
}

int BevelMenuButton::rowCount() const
{
    return static_cast<int>(m_menu->actions().size());
}

QString BevelMenuButton::rowText(int row) const
{
    const QList<QAction *> rows = m_menu->actions();
    return row >= 0 && row < rows.size() ? rows.at(row)->text() : QString();
}

void BevelMenuButton::setMenuValue(int row)
{
    const QList<QAction *> rows = m_menu->actions();
    m_value = row >= 0 && row < rows.size() ? row : -1;
    for (int i = 0; i < rows.size(); ++i)
        rows.at(i)->setChecked(i == m_value);
}

void BevelMenuButton::pick(int row)
{
    // Set before the signal, so listeners read the new row; picking the chosen row again ticks it
    // anew.
    setMenuValue(row);
    Q_EMIT action();
}

} // namespace Tandor
