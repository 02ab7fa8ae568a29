#pragma once

#include <QColor>
#include <QWidget>

class QMimeData;

// A filled rectangle with a one-pixel border that can hold other controls. It takes no focus.
// When it accepts drops (setAcceptDrops), it takes drags that carry at least one local file and
// reports the drop; other drags pass on to the controls behind it.
class FilledRect : public QWidget
{
    Q_OBJECT
public:
    FilledRect(const QColor &fill, const QColor &border, QWidget *parent = nullptr);

    QColor fillColor() const { return m_fill; }
    QColor borderColor() const { return m_border; }

Q_SIGNALS:
    // Files were dropped on the rectangle (or on a control inside it that takes no drops).
    void filesDropped(const QMimeData *mime);

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    QColor m_fill;
    QColor m_border;
};
