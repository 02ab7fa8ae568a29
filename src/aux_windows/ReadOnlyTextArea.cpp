/*
 * Gives two kinds of text area the same read-only look. A shared step sets frame, scroll bars,
 * colours and focus behaviour, then installs an event filter that repaints the selection colours
 * whenever the focus comes or goes; each overload adds the settings that the common base class
 * lacks.
 */
#include "aux_windows/ReadOnlyTextArea.h"

#include <QApplication>
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace Tandor {

namespace {

const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kBlack(0x00, 0x00, 0x00);

// Shows the selection only while the area has the focus: without it, the selection takes the
// colours of plain text.
void showSelection(QWidget *area, bool shown)
{
    QPalette pal = area->palette();
    // The application's palette is read afresh because the area's own highlight colours may
    // already have been overwritten with white and black; this is how they come back on focus.
    const QPalette app = QApplication::palette(area);
    // Both groups are set, so the selection looks the same whether or not the window is the active
    // one.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        pal.setColor(group, QPalette::Highlight,
                     shown ? app.color(QPalette::Active, QPalette::Highlight) : kWhite);
        pal.setColor(group, QPalette::HighlightedText,
                     shown ? app.color(QPalette::Active, QPalette::HighlightedText) : kBlack);
    }
    area->setPalette(pal);
}

class SelectionHider : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::FocusIn)
            showSelection(static_cast<QWidget *>(watched), true);
        else if (event->type() == QEvent::FocusOut)
            showSelection(static_cast<QWidget *>(watched), false);
        // The event is only observed; returning true would keep the area from handling its own
        // focus change.
        return false;
    }
};

void setUpCommon(QAbstractScrollArea *area)
{
    area->setFrameShape(QFrame::StyledPanel);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setAttribute(Qt::WA_MacShowFocusRect, false);
    area->setFocusPolicy(Qt::StrongFocus);
    QPalette pal = area->palette();
    pal.setColor(QPalette::Base, kWhite);
    pal.setColor(QPalette::Text, kBlack);
    area->setPalette(pal);
    // No focus event has arrived yet, so the hidden state is set by hand; the filter takes over
    // from here.
    showSelection(area, false);
    // The area is the filter's parent, so the filter is deleted along with it.
    area->installEventFilter(new SelectionHider(area));
}

} // namespace

void setUpReadOnlyTextArea(QTextEdit *area)
{
    setUpCommon(area);
    area->setReadOnly(true);
    area->setTabChangesFocus(true);
    area->setLineWrapMode(QTextEdit::WidgetWidth);
}

void setUpReadOnlyTextArea(QPlainTextEdit *area)
{
    setUpCommon(area);
    area->setReadOnly(true);
    area->setTabChangesFocus(true);
    area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
}

} // namespace Tandor
