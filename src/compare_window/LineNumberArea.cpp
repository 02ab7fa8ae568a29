#include "compare_window/LineNumberArea.h"

#include "compare_window/TextPane.h"

namespace Tandor {

LineNumberArea::LineNumberArea(TextPane &pane)
    : QWidget(&pane)
    , m_pane(pane)
{
    setObjectName(QStringLiteral("lineNumbers%1").arg(pane.index()));
    setFocusPolicy(Qt::NoFocus);
    // Drops and the pointer's wheel go to the pane as they would without the gutter.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

QSize LineNumberArea::sizeHint() const
{
    return {m_pane.gutterWidth(), 0};
}

void LineNumberArea::paintEvent(QPaintEvent *event)
{
    m_pane.paintLineNumbers(event);
}

} // namespace Tandor
