#include "aux_windows/ManualWindow.h"

#include "aux_windows/AuxTexts.h"
#include "aux_windows/ReadOnlyTextArea.h"

#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>

namespace Tandor {

namespace {

// A heading is a paragraph after an empty one: it is set in bold, and the paragraphs a little
// apart, so the sections read as sections. The text itself stays as stored.
void setHeadingsBold(QTextDocument *document)
{
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    bool afterEmpty = false;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        cursor.setPosition(block.position());
        QTextBlockFormat spacing = block.blockFormat();
        spacing.setBottomMargin(3);
        cursor.setBlockFormat(spacing);
        if (afterEmpty && block.length() > 1) {
            cursor.setPosition(block.position() + block.length() - 1, QTextCursor::KeepAnchor);
            QTextCharFormat bold;
            bold.setFontWeight(QFont::Bold);
            cursor.mergeCharFormat(bold);
        }
        afterEmpty = block.length() == 1;
    }
    cursor.endEditBlock();
}

} // namespace

ManualWindow::ManualWindow(WindowHost &host, QWidget *parent)
    : TextWindow(host, QStringLiteral("ManualWindow"), QStringLiteral("Manual"), QSize(400, 400),
                 QSize(64, 64), parent)
{
    m_manualText = new QTextEdit(content());
    m_manualText->setObjectName(QStringLiteral("manualText"));
    m_manualText->setGeometry(0, 0, 400, 385);
    setUpReadOnlyTextArea(m_manualText);
    m_manualText->setAcceptRichText(true);
    m_manualText->setPlainText(AuxTexts::forDisplay(AuxTexts::manual()));
    setHeadingsBold(m_manualText->document());
    lock(m_manualText, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);
}

ManualWindow::~ManualWindow() = default;

} // namespace Tandor
