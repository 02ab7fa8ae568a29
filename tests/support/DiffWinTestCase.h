#pragma once

#include "app/App.h"
#include "compare_window/DiffWin.h"

#include <QObject>
#include <QPointer>
#include <QTest>

using namespace Tandor;

// Base of the Qt Test classes that drive one comparison window: before each test function a new
// window is shown and waited for until it is on screen, in `win`; after the function it is
// deleted, unless the test closed it for good already.
class DiffWinTestCase : public QObject
{
    Q_OBJECT

protected:
    QPointer<DiffWin> win;

private Q_SLOTS:
    void init()
    {
        win = new DiffWin(*App::instance());
        win->show();
        QVERIFY(QTest::qWaitForWindowExposed(win));
    }
    void cleanup() { delete win.data(); }
};
