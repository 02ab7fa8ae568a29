/*
 * Builds a text window around a single read-only text area holding the manual, locked to the four
 * edges so that it stretches with the window.
 */
#include "aux_windows/ManualWindow.h"

#include "aux_windows/AuxTexts.h"
#include "aux_windows/ReadOnlyTextArea.h"

#include <QTextEdit>

namespace Tandor {

ManualWindow::ManualWindow(WindowHost &host, QWidget *parent)
    : TextWindow(host, QStringLiteral("ManualWindow"), QStringLiteral("Manual"), QSize(400, 400),
                 QSize(64, 64), parent)
{
    m_manualText = new QTextEdit(content());
    m_manualText->setObjectName(QStringLiteral("manualText"));
    // Placed for the 400 by 400 content size passed to the base class, which leaves 15 pixels free
    // below the area.
    m_manualText->setGeometry(0, 0, 400, 385);
    setUpReadOnlyTextArea(m_manualText);
    m_manualText->setAcceptRichText(true);
    m_manualText->setPlainText(AuxTexts::forDisplay(AuxTexts::manual()));
    lock(m_manualText, EdgeLocks::Left | EdgeLocks::Top | EdgeLocks::Right | EdgeLocks::Bottom);
}

ManualWindow::~ManualWindow() = default;

} // namespace Tandor
