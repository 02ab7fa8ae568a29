#include "compare_window/TextPane.h"

#include "files/DropRouter.h"

#include <QDragEnterEvent>
#include <QDropEvent>

namespace Tandor {

// A drag that carries files is taken by the window's intake; one that carries only text is the
// text view's own (it inserts the text as usual).

bool TextPane::canInsertFrom(const QMimeData *mime) const
{
    return TextView::canInsertFrom(mime) && !DropRouter::carriesFiles(mime);
}

void TextPane::dragEnterEvent(QDragEnterEvent *e)
{
    if (DropRouter::carriesFiles(e->mimeData())) {
        DropRouter::acceptFiles(e);
        return;
    }
    TextView::dragEnterEvent(e);
}

void TextPane::dragMoveEvent(QDragMoveEvent *e)
{
    if (DropRouter::carriesFiles(e->mimeData())) {
        DropRouter::acceptFiles(e);
        return;
    }
    TextView::dragMoveEvent(e);
}

void TextPane::dropEvent(QDropEvent *e)
{
    if (DropRouter::carriesFiles(e->mimeData())) {
        DropRouter::acceptFiles(e);
        Q_EMIT filesDropped(this, e->mimeData());
        return;
    }
    TextView::dropEvent(e);
}

} // namespace Tandor
