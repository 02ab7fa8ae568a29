#pragma once

#include <QLabel>
#include <QUrl>

namespace Tandor {

// A label that shows a web or mail address and opens it when pressed: blue and underlined, the
// finger cursor once the mouse has entered it, and on a press the address goes to the system's
// URL opener (QDesktopServices), never to a shell.
class LinkLabel : public QLabel
{
    Q_OBJECT
public:
    enum class Target { Web, Mail };

    LinkLabel(Target target, QWidget *parent = nullptr);

    // What a press opens: the label's text itself for a web link, "mailto:" followed by the whole
    // text for a mail link (a name with an address in angle brackets included).
    QUrl targetUrl() const;

protected:
    // MouseEnter: the label takes the finger cursor and keeps it.
    void enterEvent(QEnterEvent *event) override;
    // MouseDown: opens the link. The press is consumed, so the window under the label does not
    // take it as a click of its own.
    void mousePressEvent(QMouseEvent *event) override;

private:
    Target m_target;
};

} // namespace Tandor
