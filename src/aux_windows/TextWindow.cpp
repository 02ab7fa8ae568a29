/*
 * Provides a window frame with a content area, a menu bar and a close rule that hides instead of
 * closing. The constructor builds the content area first, hands it to the edge locks and watches
 * it through an event filter; each later resize of that area then makes the locks reposition the
 * controls. Closing ends in closeEvent(), where the host decides between a real close and hiding.
 */
#include "aux_windows/TextWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QMenuBar>

namespace Tandor {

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

// The content area must be declared before the locks in the class, because members are initialised
// in that order and the locks receive the area's pointer.
TextWindow::TextWindow(WindowHost &host, const QString &name, const QString &title,
                       QSize contentSize, QSize minimumContentSize, QWidget *parent)
    : QMainWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                              Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                              Qt::WindowCloseButtonHint)
    , m_host(host)
    , m_content(makeContent(this, contentSize, minimumContentSize))
    , m_locks(m_content, contentSize)
{
    setObjectName(name);
    // Deletion follows only an accepted close, so the window survives each close that closeEvent()
    // turns into hiding.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(title);
    setCentralWidget(m_content);
    m_content->installEventFilter(this);
    setMenuBar(host.menuBarFor(this, {{QStringLiteral("FileClose"), [this] {
                                           close();
                                           return true;
                                       }}}));
    // Needs the menu bar in place: a content height of 400 and a menu bar hint of 22 give a window
    // height of 422.
    resize(contentSize.width(), contentSize.height() + menuBar()->sizeHint().height());
}

void TextWindow::lock(QWidget *control, EdgeLocks::Locks locks)
{
    m_locks.add(control, locks);
}

bool TextWindow::eventFilter(QObject *watched, QEvent *event)
{
    // Qt delivers the resize event after the area has taken its new size, so the locks can already
    // read the new geometry.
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
    // Gives null when no action bears the name; if several do, the first one found is used.
    const QList<QAction *> actions = menuBar()->findChildren<QAction *>(name);
    return actions.isEmpty() ? nullptr : actions.first();
}

// A close that is not part of quitting only hides the window.
void TextWindow::closeEvent(QCloseEvent *event)
{
    if (m_host.isQuitting()) {
        event->accept();
        return;
    }
    hide();
    // Ignoring the event stops Qt from completing the close, which would delete the window.
    event->ignore();
}

} // namespace Tandor
