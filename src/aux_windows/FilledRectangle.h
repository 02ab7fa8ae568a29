#pragma once

#include <QColor>
#include <QWidget>

// A filled rectangle with a one-pixel border, drawn behind the controls laid over it.
class FilledRectangle : public QWidget
{
    Q_OBJECT
public:
    FilledRectangle(QColor fill, QColor border, QWidget *parent = nullptr);

    QColor fillColor() const { return m_fill; }
    QColor borderColor() const { return m_border; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_fill;
    QColor m_border;
};
