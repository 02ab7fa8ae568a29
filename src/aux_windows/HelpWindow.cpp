#include "aux_windows/HelpWindow.h"

#include "app/App.h"
#include "app/LiveWindows.h"
#include "app/MenuBar1.h"
#include "aux_windows/AuxTexts.h"
#include "aux_windows/EdgeAnchors.h"
#include "aux_windows/ReadOnlyTextArea.h"

#include <QCloseEvent>
#include <QMenuBar>
#include <QTextEdit>

namespace {

const QSize kContentSize(400, 400);

} // namespace

HelpWindow *HelpWindow::instance()
{
    if (HelpWindow *live = findLiveWindow<HelpWindow>())
        return live;
    return new HelpWindow;
}

HelpWindow::HelpWindow(QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                              | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint
                              | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("HelpWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Manual"));

    auto *content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    content->setMinimumSize(64, 64);
    content->setMaximumSize(32000, 32000);
    content->resize(kContentSize);
    setCentralWidget(content);

    m_textArea1 = new QTextEdit(content);
    m_textArea1->setObjectName(QStringLiteral("TextArea1"));
    m_textArea1->setGeometry(0, 0, 400, 385);
    setUpReadOnlyTextArea(m_textArea1);
    m_textArea1->setAcceptRichText(true);
    m_textArea1->setPlainText(AuxTexts::forDisplay(AuxTexts::manual()));

    auto *anchors = new EdgeAnchors(content, kContentSize);
    anchors->anchor(m_textArea1, Qt::LeftEdge | Qt::TopEdge | Qt::RightEdge | Qt::BottomEdge);

    setMenuBar(MenuBar1::instance().buildFor(
        this, {{QStringLiteral("FileClose"), [this] { return _FileClose_Action(); }}}));
    resize(kContentSize.width(), kContentSize.height() + menuBar()->sizeHint().height());
}

HelpWindow::~HelpWindow() = default;

void HelpWindow::showAndRaise()
{
    show();
    raise();
    activateWindow();
}

QAction *HelpWindow::menuItem(const QString &name) const
{
    return MenuBar1::item(menuBar(), name);
}

bool HelpWindow::_FileClose_Action()
{
    close();
    return true;
}

bool HelpWindow::Event_CancelClose(bool appQuitting)
{
    if (appQuitting)
        return false;
    hide();
    return true;
}

void HelpWindow::closeEvent(QCloseEvent *event)
{
    if (Event_CancelClose(App::isQuitting()))
        event->ignore();
    else
        event->accept();
}
