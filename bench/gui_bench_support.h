#pragma once

#include <QEventLoop>
#include <QTimer>

#include <functional>

namespace brv::bench {

// Runs the Qt event loop, as the program does, until done() holds or ms
// milliseconds have passed; true when done() holds. The thread sleeps in
// the loop between events, so a reply from a port pays the same wake-up as
// in the program. done() is looked at after every 5 ms tick of the loop's
// own timer; the figures come from their own time stamps, not from it.
inline bool runEventLoopUntil(const std::function<bool()>& done, int ms) {
    if (done()) return true;
    QEventLoop wait;
    QTimer check;
    check.setInterval(5);
    QObject::connect(&check, &QTimer::timeout, &wait, [&] {
        if (done()) wait.quit();
    });
    QTimer::singleShot(ms, &wait, &QEventLoop::quit);
    check.start();
    wait.exec();
    return done();
}

} // namespace brv::bench
