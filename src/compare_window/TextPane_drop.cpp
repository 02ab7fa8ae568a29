#include "compare_window/TextPane.h"

#include "files/DropRouter.h"

#include <QDragEnterEvent>
#include <QDropEvent>

namespace Tandor {

// A drag that carries files is taken by the window's intake; one that carries only text is the
// text area's own (it inserts the text as usual).

void TextPane::dragEnterEvent(QDragEnterEvent *e)
{
    if (DropRouter::carriesFiles(e->mimeData())) {
        DropRouter::acceptFiles(e);
        return;
    }
    QPlainTextEdit::dragEnterEvent(e);
}

void TextPane::dragMoveEvent(QDragMoveEvent *e)
{
    if (DropRouter::carriesFiles(e->mimeData())) {
        DropRouter::acceptFiles(e);
        return;
    }
    QPlainTextEdit::dragMoveEvent(e);
}

void TextPane::dropEvent(QDropEvent *e)
{
    if (DropRouter::carriesFiles(e->mimeData())) {
        DropRouter::acceptFiles(e);
        Q_EMIT filesDropped(this, e->mimeData());
        return;
    }
    QPlainTextEdit::dropEvent(e);
}

} // namespace Tandor
