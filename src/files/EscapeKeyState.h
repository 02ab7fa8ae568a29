#pragma once

#include <QObject>

namespace Tandor {

// Whether the Escape key is held down at this moment. Qt cannot ask the keyboard directly, so this
// keeps an application-wide record of the key's presses and releases, watched by an event filter
// on the application; the record is as fresh as the last key events delivered, which a reading
// loop gets by yielding to the event loop. Auto-repeat releases do not count as releases, and the
// record is cleared when the application loses the keyboard (the release would go elsewhere).
class EscapeKeyState : public QObject
{
    Q_OBJECT
public:
    // Starts the record (once; later calls do nothing). Needs the application object.
    static void install();
    // True while the Escape key is down, as far as the delivered key events tell.
    static bool isDown();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EscapeKeyState(QObject *parent);

    static EscapeKeyState *s_instance;
    bool m_down = false;
};

} // namespace Tandor
