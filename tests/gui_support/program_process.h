#pragma once

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QString>
#include <QThread>

#include <functional>

namespace brv::test {

// The built program, beside the test executables.
inline QString programPath() { return QCoreApplication::applicationDirPath() + "/../app/brelvana"; }

// Polls done every 20 ms of real time until it holds or the time is up.
inline bool waitFor(const std::function<bool()>& done, int timeoutMs) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) QThread::msleep(20);
    return done();
}

} // namespace brv::test
