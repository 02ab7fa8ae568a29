#include "files/EscapeKeyState.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>

namespace Tandor {

EscapeKeyState *EscapeKeyState::s_instance = nullptr;
std::atomic<bool> EscapeKeyState::s_down{false};
std::atomic<std::uint64_t> EscapeKeyState::s_presses{0};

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
    connect(s_instance, &QObject::destroyed, [] {
        s_instance = nullptr;
        s_down = false;
    });
}

bool EscapeKeyState::isDown()
{
    return s_down.load(std::memory_order_relaxed);
}

std::uint64_t EscapeKeyState::pressCount()
{
    return s_presses.load(std::memory_order_relaxed);
}

bool EscapeKeyState::pressedSince(std::uint64_t count)
{
    return isDown() || pressCount() != count;
}

bool EscapeKeyState::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride: {
        // A key event is delivered to several receivers on its way (window, focus widget), and a
        // press comes as a shortcut override first: each sighting says the same, and only the
        // first one of a press, while the key is up, counts it.
        const auto *key = static_cast<QKeyEvent *>(event);
        const QObject *focus = QGuiApplication::focusObject();
        if (focus && focus->property(ownEscapeProperty).toBool())
            break;
        if (key->key() == Qt::Key_Escape && !s_down.exchange(true))
            s_presses.fetch_add(1);
        break;
    }
    case QEvent::KeyRelease: {
        const auto *key = static_cast<QKeyEvent *>(event);
        if (key->key() == Qt::Key_Escape && !key->isAutoRepeat())
            s_down = false;
        break;
    }
    case QEvent::ApplicationDeactivate: s_down = false; break;
    default: break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Tandor
