#pragma once
// The screen's timer: an interval in milliseconds and an enabled flag.
// Setting the interval restarts the wait; ticks never pile up.
#include <QObject>
#include <QTimer>

namespace forms {

class FormTimer : public QObject {
    Q_OBJECT
public:
    explicit FormTimer(QObject* parent = nullptr);

    int Interval() const { return interval_; }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    // True while a tick is due (enabled with a non-zero interval).
    bool isRunning() const { return timer_.isActive(); }
    int remainingTime() const { return timer_.remainingTime(); }

signals:
    void Timer();

private:
    void rearm();

    QTimer timer_;
    int interval_ = 0;
    bool enabled_ = true;
};

} // namespace forms
