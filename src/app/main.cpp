#include "app/App.h"
#include "app/FileTypes1.h"
#include "app/MenuBar1.h"
#include "compare_window/DiffWin.h"

#include <QTimer>

int main(int argc, char **argv)
{
    // Start-up order: the file-type set, the application object with its menu bar, then the
    // default window; the self-test gate runs once the event loop is up.
    FileTypes1::Any();
    App app(argc, argv);
    MenuBar1::instance();
    DiffWin::instance();
    QTimer::singleShot(0, &app, &App::Event_Open);
    return app.exec();
}
