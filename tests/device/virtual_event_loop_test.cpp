#include "device/virtual_event_loop.h"

#include <gtest/gtest.h>

#include <vector>

namespace brv {
namespace {

TEST(VirtualEventLoop, TimersFireInTimeOrderAndRestartOnIntervalChange) {
    VirtualEventLoop loop;
    std::vector<std::pair<char, std::int64_t>> fired;
    auto a = loop.createTimer([&] { fired.emplace_back('a', loop.now()); });
    auto b = loop.createTimer([&] { fired.emplace_back('b', loop.now()); });
    a->setInterval(300);
    a->setEnabled(true);
    b->setInterval(500);
    b->setEnabled(true);
    loop.advance(200);
    a->setInterval(400); // counts again from 200
    loop.advance(1000);
    // Ties go in order of creation: a was made first.
    EXPECT_EQ(fired, (std::vector<std::pair<char, std::int64_t>>{{'b', 500}, {'a', 600}, {'a', 1000}, {'b', 1000}}));
}

TEST(VirtualEventLoop, DisabledTimerKeepsItsIntervalAndPostedWorkRunsFirst) {
    VirtualEventLoop loop;
    std::vector<int> order;
    std::unique_ptr<Timer> t = loop.createTimer([&] { order.push_back(2); });
    t->setInterval(10);
    loop.advance(50);
    EXPECT_TRUE(order.empty());
    t->setEnabled(true);
    loop.post([&] { order.push_back(1); });
    loop.advance(10);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    t.reset(); // a destroyed timer never fires
    loop.advance(100);
    EXPECT_EQ(order.size(), 2u);
}

} // namespace
} // namespace brv
