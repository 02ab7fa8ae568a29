#pragma once

#include <QObject>

#include <atomic>
#include <cstdint>

namespace Tandor {

// Whether the Escape key is held down, or was pressed since a given moment. Qt cannot ask the
// keyboard directly, so this keeps an application-wide record of the key's presses and releases,
// watched by an event filter on the application; the record is as fresh as the last key events
// delivered. Auto-repeat releases do not count as releases, and the key counts as up when the
// application loses the keyboard (the release would go elsewhere).
//
// A press and its release can arrive together, after a pause of the user-interface thread, before
// anyone looked: so every press is also counted, and a reader that notes the count when it starts
// takes any press since then as the key held (pressedSince). The record is kept in atomics, so a
// reading on another thread may look at it.
class EscapeKeyState : public QObject
{
    Q_OBJECT
public:
    // Starts the record (once; later calls do nothing). Needs the application object; call it on
    // the user-interface thread.
    static void install();
    // True while the Escape key is down, as far as the delivered key events tell.
    static bool isDown();
    // How many presses of the key (auto-repeats not counted) have been delivered so far.
    static std::uint64_t pressCount();
    // True while the key is down or when it was pressed after pressCount() gave `count`.
    static bool pressedSince(std::uint64_t count);

    // The property (a bool) of a control whose Escape is its own (a find bar's field): presses
    // made while it has the focus are not recorded, so they stop no load.
    static constexpr const char *ownEscapeProperty = "tandorOwnEscape";

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit EscapeKeyState(QObject *parent);

    static EscapeKeyState *s_instance;
    static std::atomic<bool> s_down;
    static std::atomic<std::uint64_t> s_presses;
};

} // namespace Tandor
