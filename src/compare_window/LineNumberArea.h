#pragma once

#include <QWidget>

namespace Tandor {

class TextPane;

// The gutter of line numbers at a pane's left edge, inside the pane's frame. The pane paints it
// from its own line geometry; the gutter follows the pane's update requests, scrolling with it.
class LineNumberArea : public QWidget
{
    Q_OBJECT
public:
    explicit LineNumberArea(TextPane &pane);

    QSize sizeHint() const override;
    // The pane's update request: `dy` rows scrolled, or `rect` of the viewport to draw again.
    void follow(const QRect &rect, int dy);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TextPane &m_pane;
};

} // namespace Tandor
