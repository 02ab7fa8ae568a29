#pragma once

#include <QColor>
#include <QWidget>

namespace Tandor {

// A filled rectangle with a one-pixel border, drawn behind the controls laid over it. It takes no
// focus.
class FilledRect : public QWidget
{
    Q_OBJECT
public:
    FilledRect(const QColor &fill, const QColor &border, QWidget *parent = nullptr);

    QColor fillColor() const { return m_fill; }
    QColor borderColor() const { return m_border; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_border;
};

} // namespace Tandor
