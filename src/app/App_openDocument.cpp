#include "app/App.h"

void App::Event_OpenDocument(const QString &file)
{
    Q_UNUSED(file);
}
