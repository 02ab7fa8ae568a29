#pragma once

#include <QPushButton>

class QMenu;

namespace Tandor {

// A bevel button with a pop-up menu of text rows. Picking a row makes it the chosen row (the menu
// value) and raises action(); the caption is the owner's business and stays as set.
class BevelMenuButton : public QPushButton
{
    Q_OBJECT
public:
    explicit BevelMenuButton(const QString &caption, QWidget *parent = nullptr);

    void addRow(const QString &label);
    int rowCount() const;
    // Label of row `row`; empty when there is no such row.
    QString rowText(int row) const;

    // The chosen row, -1 while none is chosen.
    int menuValue() const { return m_value; }
    // Chooses a row without raising action(); rows out of range choose none.
    void setMenuValue(int row);

    void setCaption(const QString &caption) { setText(caption); }
    QString caption() const { return text(); }

    QMenu *rowMenu() const { return m_menu; }

Q_SIGNALS:
    // The user picked a row; menuValue() is that row.
    void action();

private:
    void pick(int row);

    QMenu *m_menu;
    int m_value = -1;
};

} // namespace Tandor
