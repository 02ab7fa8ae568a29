#include "compare_window/TextPane.h"

#include <QDragEnterEvent>
#include <QDropEvent>

void TextPane::dragEnterEvent(QDragEnterEvent *e) { QPlainTextEdit::dragEnterEvent(e); }
void TextPane::dragMoveEvent(QDragMoveEvent *e) { QPlainTextEdit::dragMoveEvent(e); }
void TextPane::dropEvent(QDropEvent *e) { QPlainTextEdit::dropEvent(e); }
