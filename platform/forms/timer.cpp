/*
 * Wraps a QTimer whose timeout raises Tick. Each write of the interval or of enabled goes through
 * update, which starts or stops it.
 */
#include "platform/forms/timer.h"

namespace forms {

Timer::Timer()
{
    QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] { raise(Tick); });
}

void Timer::setInterval(int milliseconds)
{
    if (milliseconds < 0 || milliseconds > 65535)
        throw Error(QStringLiteral("Invalid property value: Interval %1").arg(milliseconds));
    m_interval = milliseconds;
    update();
}

void Timer::setEnabled(bool enabled)
{
    m_enabled = enabled;
    update();
}

void Timer::update()
{
    // QTimer::start restarts a running timer, so any write, even an unchanged one, begins a full
    // period again.
    if (m_enabled && m_interval > 0)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

} // namespace forms
