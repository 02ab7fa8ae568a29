#pragma once

#include <QWidget>

namespace Tandor {

class TextPane;

// The gutter of line numbers at a pane's left edge, inside the pane's frame. The pane paints it
// from its own line geometry and has it drawn again when its lines move.
class LineNumberArea : public QWidget
{
    Q_OBJECT
public:
    explicit LineNumberArea(TextPane &pane);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    TextPane &m_pane;
};

} // namespace Tandor
