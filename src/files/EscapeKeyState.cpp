#include "files/EscapeKeyState.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace Tandor {

EscapeKeyState *EscapeKeyState::s_instance = nullptr;

EscapeKeyState::EscapeKeyState(QObject *parent)
    : QObject(parent)
{
}

void EscapeKeyState::install()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (s_instance || !app)
        return;
    s_instance = new EscapeKeyState(app);
    app->installEventFilter(s_instance);
    connect(s_instance, &QObject::destroyed, [] { s_instance = nullptr; });
}

bool EscapeKeyState::isDown()
{
    return s_instance && s_instance->m_down;
}

bool EscapeKeyState::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        // A key event is delivered to several receivers on its way (window, focus widget);
        // each sighting says the same.
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape)
            m_down = true;
        break;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
            m_down = false;
        break;
    }
    case QEvent::ApplicationDeactivate: m_down = false; break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Tandor
