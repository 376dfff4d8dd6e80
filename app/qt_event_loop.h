#pragma once

#include "device/event_loop.h"

#include <QObject>
#include <QPointer>

namespace brv {

// The program's event loop on Qt: timers are QTimers with Qt::PreciseTimer
// (the 100 ms player tick must not drift), and post() queues the function
// on the thread of the context object, the user-interface thread.
class QtEventLoop final : public EventLoop {
public:
    // Posted work runs in context's thread and is dropped once context is
    // gone. Timers must be made on the user-interface thread.
    explicit QtEventLoop(QObject* context);

    std::unique_ptr<Timer> createTimer(std::function<void()> onTick) override;
    void post(std::function<void()> fn) override;

private:
    QPointer<QObject> context_;
};

} // namespace brv
