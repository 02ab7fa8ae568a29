/*
 * Shows the manual in a read-only text area that fills a text window, and gives callers the live
 * window if there is one or a new one if not.
 */
#include "aux_windows/HelpWindow.h"

#include "app/LiveWindows.h"
#include "aux_windows/AuxTexts.h"
#include "aux_windows/ReadOnlyTextArea.h"

#include <QTextEdit>

HelpWindow *HelpWindow::instance()
{
    if (HelpWindow *live = findLiveWindow<HelpWindow>())
        return live;
    return new HelpWindow;
}

HelpWindow::HelpWindow(QWidget *parent)
    : TextWindow(QStringLiteral("HelpWindow"), QStringLiteral("Manual"), QSize(400, 400),
                 QSize(64, 64), parent)
{
    m_textArea1 = new QTextEdit(content());
    m_textArea1->setObjectName(QStringLiteral("TextArea1"));
    m_textArea1->setGeometry(0, 0, 400, 385);
    setUpReadOnlyTextArea(m_textArea1);
    m_textArea1->setAcceptRichText(true);
    // Set as plain text, so characters that look like markup in the manual appear literally even
    // though the area accepts rich text.
    m_textArea1->setPlainText(AuxTexts::forDisplay(AuxTexts::manual()));
    lock(m_textArea1, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);
}

HelpWindow::~HelpWindow() = default;
