#include "aux_windows/TextWindow.h"

#include "app/App.h"
#include "app/MenuBar1.h"

#include <QCloseEvent>
#include <QMenuBar>

namespace {

QWidget *makeContent(QWidget *window, QSize size, QSize minimumSize)
{
    auto *content = new QWidget(window);
    content->setObjectName(QStringLiteral("content"));
    content->setMinimumSize(minimumSize);
    content->setMaximumSize(32000, 32000);
    content->resize(size);
    return content;
}

} // namespace

TextWindow::TextWindow(const QString &name, const QString &title, QSize contentSize,
                       QSize minimumContentSize, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint)
    , m_content(makeContent(this, contentSize, minimumContentSize))
    , m_locks(m_content, contentSize)
{
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setCentralWidget(m_content);
    m_content->installEventFilter(this);
    setMenuBar(MenuBar1::instance().buildFor(
        this, {{QStringLiteral("FileClose"), [this] { return _FileClose_Action(); }}}));
    resize(contentSize.width(), contentSize.height() + menuBar()->sizeHint().height());
}

void TextWindow::lock(QWidget *control, EdgeLocks::Locks locks)
{
    m_locks.add(control, locks);
}

bool TextWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_content && event->type() == QEvent::Resize)
        m_locks.apply();
    return QMainWindow::eventFilter(watched, event);
}

void TextWindow::showAndRaise()
{
    show();
    raise();
    activateWindow();
}

QAction *TextWindow::menuItem(const QString &name) const
{
    return MenuBar1::item(menuBar(), name);
}

bool TextWindow::_FileClose_Action()
{
    close();
    return true;
}

bool TextWindow::Event_CancelClose(bool appQuitting)
{
    if (appQuitting)
        return false;
    hide();
    return true;
}

void TextWindow::closeEvent(QCloseEvent *event)
{
    if (Event_CancelClose(App::isQuitting()))
        event->ignore();
    else
        event->accept();
}
