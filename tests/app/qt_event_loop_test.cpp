/*
 * Checks that QtEventLoop carries posted work and timer ticks onto the thread that runs Qt's
 * events. Nothing runs until that thread processes events, so the tests drive them by hand, mostly
 * through spinUntil, and then look at counters that the callbacks changed.
 */
#include "app/qt_event_loop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace brv {
namespace {

// Runs the Qt event loop until done or the time runs out.
bool spinUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    // Asked once more, so a condition met in the last pass still counts after the time has run
    // out.
    return done();
}

TEST(QtEventLoop, WorkPostedFromAnotherThreadRunsOnTheUserInterfaceThread) {
    QObject context;
    QtEventLoop loop(&context);
    std::atomic<int> ran{0};
    QThread* ranOn = nullptr;
    std::thread worker([&] {
        for (int i = 0; i < 100; ++i)
            loop.post([&] {
                ranOn = QThread::currentThread();
                ++ran;
            });
    });
    worker.join();
    // All 100 posts are done after the join, yet this thread has not processed events since.
    EXPECT_EQ(ran, 0) << "post returns before the work runs";
    ASSERT_TRUE(spinUntil([&] { return ran == 100; }));
    EXPECT_EQ(ranOn, QThread::currentThread());
}

TEST(QtEventLoop, WorkPostedAfterItsContextIsGoneIsDropped) {
    // One post is already queued when the context goes and one comes after; neither may run,
    // although the loop object itself lives on.
    auto* context = new QObject;
    QtEventLoop loop(context);
    bool ran = false;
    loop.post([&] { ran = true; });
    delete context;
    loop.post([&] { ran = true; });
    QCoreApplication::processEvents();
    EXPECT_FALSE(ran);
}

TEST(QtEventLoop, TimersTickAtTheirIntervalAndRestartWhenItChanges) {
    QObject context;
    QtEventLoop loop(&context);
    int ticks = 0;
    auto timer = loop.createTimer([&] { ++ticks; });
    EXPECT_FALSE(timer->enabled());
    EXPECT_EQ(timer->interval(), 1);
    timer->setInterval(20);
    QElapsedTimer clock;
    clock.start();
    timer->setEnabled(true);
    ASSERT_TRUE(spinUntil([&] { return ticks >= 3; }));
    // Three ticks of 20 ms take 60 ms; 5 ms are allowed for timer rounding.
    EXPECT_GE(clock.elapsed(), 55);
    timer->setEnabled(false);
    const int stopped = ticks;
    // Waits three intervals, long enough for a timer still running to show itself.
    spinUntil([] { return false; }, 60);
    EXPECT_EQ(ticks, stopped);

    // A long interval set on a running timer counts from the change.
    timer->setInterval(10000);
    timer->setEnabled(true);
    timer->setInterval(30);
    ticks = 0;
    clock.restart();
    // Had the 10 s interval stayed in force, this would give up after spinUntil's 3 s.
    ASSERT_TRUE(spinUntil([&] { return ticks >= 1; }));
    EXPECT_LT(clock.elapsed(), 1000);
}

} // namespace
} // namespace brv
