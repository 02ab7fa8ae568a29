#pragma once

#include <QObject>
#include <QTimer>

namespace Tandor {

// A timer with the three modes the window's timers are driven by: off (never fires), single (fires
// once, one period after it was set, then is off) and multiple (fires every period). Setting a mode
// restarts the wait, so arming a single timer again counts the period from that moment.
class ModeTimer : public QObject
{
    Q_OBJECT
public:
    enum Mode { Off = 0, Single = 1, Multiple = 2 };

    ModeTimer(int periodMs, Mode mode, QObject *parent = nullptr)
        : QObject(parent)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(periodMs);
        connect(&m_timer, &QTimer::timeout, this, &ModeTimer::fire);
        setMode(mode);
    }

    Mode mode() const { return m_mode; }
    int period() const { return m_timer.interval(); }

    void setMode(Mode mode)
    {
        m_mode = mode;
        if (mode == Off) {
            m_timer.stop();
            return;
        }
        m_timer.setSingleShot(mode == Single);
        m_timer.start();
    }

Q_SIGNALS:
    // The period elapsed; the timer's action handler runs.
    void action(ModeTimer *timer);

private:
    void fire()
    {
        if (m_mode == Single)
            m_mode = Off;
        Q_EMIT action(this);
    }

    QTimer m_timer;
    Mode m_mode = Off;
};

} // namespace Tandor
