#pragma once

#include "widgets/EdgeLocks.h"
#include "widgets/WindowHost.h"

#include <QMainWindow>

class QAction;

namespace Tandor {

// The frame shared by the Manual and Copyright windows: a content area whose controls keep their
// distances to the edges they are locked to, the program's menu bar with File > Close bound, and
// the close rule: a close (File > Close or the close box) that is not part of quitting only hides
// the window, so the one instance keeps its scroll position and size for the run.
class TextWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Shows the window (building it on first use) and brings it to the front.
    void showAndRaise();

    // The item of that name on this window's menu bar ("FileClose", "HelpAbout", ...).
    QAction *menuItem(const QString &name) const;

protected:
    // `contentSize` is the content area's size at design time, the size the controls are placed
    // for; the area never gets smaller than `minimumContentSize`.
    TextWindow(WindowHost &host, const QString &name, const QString &title, QSize contentSize,
               QSize minimumContentSize, QWidget *parent);

    // The area the controls are placed in.
    QWidget *content() const { return m_content; }
    // Keeps a control of the content area at its distance to the given edges from now on.
    void lock(QWidget *control, EdgeLocks::Locks locks);

    bool eventFilter(QObject *watched, QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    WindowHost &m_host;
    QWidget *m_content;
    EdgeLocks m_locks;
};

} // namespace Tandor
