// The real-time loop's stop: a quit that comes before the run has begun.
#include "device/steady_event_loop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <thread>

namespace brv {
namespace {

TEST(SteadyEventLoop, QuitBeforeRunEndsThatRunAndTheNextRunWaitsForItsOwn) {
    SteadyEventLoop loop;
    loop.quit();
    auto first = std::async(std::launch::async, [&] { loop.run(); });
    if (first.wait_for(std::chrono::seconds(2)) != std::future_status::ready) {
        loop.quit(); // lets the run end, so that the test fails rather than hangs
        FAIL() << "the early quit was lost";
    }

    bool ran = false;
    auto second = std::async(std::launch::async, [&] { loop.run(); });
    loop.post([&] { ran = true; });
    EXPECT_EQ(second.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout)
        << "the second run ended on the first run's quit";
    loop.quit();
    ASSERT_EQ(second.wait_for(std::chrono::seconds(2)), std::future_status::ready);
    EXPECT_TRUE(ran);
}

} // namespace
} // namespace brv
