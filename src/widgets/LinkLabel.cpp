/*
 * Turns the label's current text into a URL at the moment of a press, so changing the text also
 * changes what opens. The constructor fixes only the look and the kind of target.
 */
#include "widgets/LinkLabel.h"

#include "widgets/FingerCursor.h"

#include <QDesktopServices>
#include <QMouseEvent>

namespace Tandor {

LinkLabel::LinkLabel(Target target, QWidget *parent)
    : QLabel(parent)
    , m_target(target)
{
    // Palette and font are changed as copies, which keeps their other settings.
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, QColor(0x00, 0x00, 0xFF));
    setPalette(pal);
    QFont f = font();
    f.setUnderline(true);
    setFont(f);
    setTextInteractionFlags(Qt::NoTextInteraction);
}

QUrl LinkLabel::targetUrl() const
{
    if (m_target == Target::Mail)
        return QUrl(QStringLiteral("mailto:") + text());
    return QUrl(text());
}

void LinkLabel::enterEvent(QEnterEvent *event)
{
    setCursor(FingerCursor());
    QLabel::enterEvent(event);
}

void LinkLabel::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    QDesktopServices::openUrl(targetUrl());
}

} // namespace Tandor
