/*
 * Filters the events of watched controls: enter, move and drop events that carry files are
 * accepted and consumed here, and a drop also hands its mime data to the receiver. Other events go
 * on to the base class filter.
 */
#include "files/DropRouter.h"

#include "files/FileTypes.h"

#include <QDropEvent>
#include <QWidget>

namespace Tandor {

DropRouter::DropRouter(Receiver receiver, QObject *parent)
    : QObject(parent)
    , m_receiver(std::move(receiver))
{
}

void DropRouter::watch(QWidget *control)
{
    control->setAcceptDrops(true);
    control->installEventFilter(this);
}

void DropRouter::acceptFiles(QDropEvent *event)
{
    if (event->possibleActions() & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    } else {
        event->acceptProposedAction();
    }
}

bool DropRouter::carriesFiles(const QMimeData *mime)
{
    return FileTypes::dragCarriesFileOf(FileTypes::Any(), mime);
}

bool DropRouter::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Drag enter and move events derive from QDropEvent, so one cast serves both.
        auto *drag = static_cast<QDropEvent *>(event);
        if (!carriesFiles(drag->mimeData()))
            break;
        acceptFiles(drag);
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        if (!carriesFiles(drop->mimeData()))
            break;
        acceptFiles(drop);
        // The mime data belongs to the drag, so a receiver that needs it after returning must copy
        // from it.
        m_receiver(drop->mimeData());
        return true;
    }
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Tandor
