/*
 * Runs the program's timers and posted calls on Qt's event loop. Timers wrap a QTimer and start
 * out stopped; posted functions are queued on a context object and run later in its thread, never
 * inside post() itself.
 */
#include "app/qt_event_loop.h"

#include <QMetaObject>
#include <QTimer>

#include <algorithm>

namespace brv {

namespace {

class QtTimer final : public Timer {
public:
    explicit QtTimer(std::function<void()> onTick) : onTick_(std::move(onTick)) {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(1);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            if (onTick_) onTick_();
        });
    }

    void setInterval(int ms) override {
        // QTimer restarts an active timer when its interval is set, which is
        // the "count from now" rule; a stopped one only stores it.
        timer_.setInterval(std::max(ms, 0));
    }
    int interval() const override { return timer_.interval(); }

    void setEnabled(bool enabled) override {
        // Starting an active QTimer would begin its interval anew, so enabling a running timer
        // must change nothing.
        if (enabled == timer_.isActive()) return;
        if (enabled) timer_.start();
        else timer_.stop();
    }
    bool enabled() const override { return timer_.isActive(); }

private:
    std::function<void()> onTick_;
    QTimer timer_;
};

} // namespace

QtEventLoop::QtEventLoop(QObject* context) : context_(context) {}

std::unique_ptr<Timer> QtEventLoop::createTimer(std::function<void()> onTick) {
    return std::make_unique<QtTimer>(std::move(onTick));
}

void QtEventLoop::post(std::function<void()> fn) {
    QObject* context = context_.data();
    // Without a context there is no queue to run in, and the function is dropped without being
    // called.
    if (!context) return;
    QMetaObject::invokeMethod(context, std::move(fn), Qt::QueuedConnection);
}

} // namespace brv
