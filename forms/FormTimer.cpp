#include "forms/FormTimer.h"

namespace forms {

FormTimer::FormTimer(QObject* parent)
    : QObject(parent)
{
    // Coarse timers may drift by 5 %, which a one-second countdown would show.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &FormTimer::Timer);
}

void FormTimer::setInterval(int ms)
{
    interval_ = ms;
    rearm();
}

void FormTimer::setEnabled(bool on)
{
    if (on == enabled_)
        return;
    enabled_ = on;
    rearm();
}

void FormTimer::rearm()
{
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

} // namespace forms
