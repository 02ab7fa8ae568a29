#include "compare_window/TextPane.h"

TextPane::TextPane(int index, QWidget *parent)
    : QPlainTextEdit(parent)
    , m_index(index)
{
    setObjectName(QStringLiteral("txtBox%1").arg(index));
}

QString TextPane::text() const { return toPlainText(); }
void TextPane::setText(const QString &text) { setPlainText(text); }
int TextPane::topLine() const { return 0; }
void TextPane::setTopLine(int) {}
void TextPane::keyPressEvent(QKeyEvent *e) { QPlainTextEdit::keyPressEvent(e); }
