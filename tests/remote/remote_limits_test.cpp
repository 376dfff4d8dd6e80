// What bounds the remote servers under load, on a clock of plain
// milliseconds: which connection makes room, how many messages a sender has
// handled, when a subscription ends.
#include "remote/connection_slots.h"
#include "remote/osc_subscriptions.h"
#include "remote/sender_budget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace brv::remote;

namespace {

// Slots filled from one table, one connection a millisecond.
struct Arrival {
    std::uint64_t id;
    const char* address;
    bool trusted;
};

} // namespace

TEST(ConnectionSlots, TheQuietestMakesRoomAndTrustedConnectionsKeepTheirs) {
    struct Case {
        const char* what;
        std::vector<Arrival> held;
        Arrival newcomer;
        bool admitted;
        std::optional<std::uint64_t> evicted;
    };
    // Limits: 4 in all, 1 kept for trusted connections, 2 per untrusted address.
    const Case cases[] = {
        {"room left", {{1, "a", false}}, {2, "b", false}, true, std::nullopt},
        {"an address pushes out its own oldest", {{1, "a", false}, {2, "a", false}}, {3, "a", false}, true, 1},
        {"the untrusted share is full", {{1, "a", false}, {2, "b", false}, {3, "c", false}}, {4, "d", false}, true, 1},
        {"a trusted newcomer takes the reserved slot",
         {{1, "a", false}, {2, "b", false}, {3, "c", false}},
         {4, "local", true},
         true,
         std::nullopt},
        {"full: a trusted newcomer pushes out an untrusted one first",
         {{1, "local", true}, {2, "a", false}, {3, "b", false}, {4, "local", true}},
         {5, "local", true},
         true,
         2},
        {"all trusted: a trusted newcomer pushes out the quietest",
         {{1, "local", true}, {2, "local", true}, {3, "local", true}, {4, "local", true}},
         {5, "local", true},
         true,
         1},
        {"all trusted: an untrusted newcomer is refused",
         {{1, "local", true}, {2, "local", true}, {3, "local", true}, {4, "local", true}},
         {5, "a", false},
         false,
         std::nullopt},
    };
    for (const Case& c : cases) {
        ConnectionSlots slots({4, 1, 2});
        std::int64_t now = 0;
        for (const Arrival& a : c.held) ASSERT_TRUE(slots.admit(a.id, a.address, a.trusted, ++now).admitted) << c.what;
        const auto admission = slots.admit(c.newcomer.id, c.newcomer.address, c.newcomer.trusted, ++now);
        EXPECT_EQ(admission.admitted, c.admitted) << c.what;
        EXPECT_EQ(admission.evicted, c.evicted) << c.what;
        EXPECT_LE(slots.size(), 4u) << c.what;
    }
}

TEST(ConnectionSlots, ActivityAndTheTokenCount) {
    ConnectionSlots slots({3, 0, 3});
    slots.admit(1, "a", false, 0);
    slots.admit(2, "a", false, 1);
    slots.admit(3, "b", false, 2);
    slots.touch(1, 10); // 1 spoke last: 2 is now the quietest
    EXPECT_EQ(slots.admit(4, "c", false, 11).evicted, 2u);
    slots.trust(3); // presented the token: no longer pushed out by others
    EXPECT_EQ(slots.admit(5, "d", false, 12).evicted, 1u);
    EXPECT_EQ(slots.admit(6, "e", false, 13).evicted, 4u);
    slots.remove(3);
    EXPECT_EQ(slots.admit(7, "f", false, 14).evicted, std::nullopt);
}

TEST(SenderBudget, AFloodGetsItsShareAndASteadySenderAllOfIt) {
    SenderBudget budget(100, 2);
    EXPECT_EQ(budget.allowance("flood", 0), 100);
    budget.spend("flood", 100);
    EXPECT_EQ(budget.allowance("flood", 0), 0);
    EXPECT_EQ(budget.allowance("flood", 50), 5);       // earned back at 100 a second
    EXPECT_EQ(budget.allowance("steady", 50), 100);    // others keep theirs
    EXPECT_EQ(budget.allowance("flood", 10'000), 100); // saved up to one second's worth
    // Past the senders remembered, the one heard from longest ago is forgotten.
    budget.spend("flood", 100);
    budget.allowance("steady", 10'001);
    budget.allowance("third", 10'002);
    EXPECT_EQ(budget.allowance("steady", 10'002), 100);
}

TEST(OscSubscriptions, SlotsEndAfterAMinuteUnlessRenewed) {
    OscSubscriptions subs(3, 2);
    std::int64_t now = 0;
    EXPECT_EQ(subs.subscribe("10.0.0.1", 9000, now).status, 200);
    EXPECT_EQ(subs.subscribe("10.0.0.1", 9001, now).status, 200);
    EXPECT_EQ(subs.subscribe("10.0.0.1", 9002, now).status, 429); // one address holds two
    EXPECT_EQ(subs.subscribe("10.0.0.2", 9000, now).status, 200);
    EXPECT_EQ(subs.subscribe("10.0.0.3", 9000, now).status, 409); // full
    now = 30'000;
    EXPECT_EQ(subs.subscribe("10.0.0.1", 9000, now).status, 200); // renewed
    now = OscSubscriptions::kLifetimeMs - 1;
    EXPECT_EQ(subs.live(now).size(), 3u);
    now = OscSubscriptions::kLifetimeMs;
    ASSERT_EQ(subs.live(now).size(), 1u);
    EXPECT_EQ(subs.live(now)[0].port, 9000);
    EXPECT_EQ(subs.subscribe("10.0.0.3", 9000, now).status, 200); // a freed slot
    subs.unsubscribe("10.0.0.1", 9000);
    EXPECT_EQ(subs.live(now).size(), 1u);
    now = 30'000 + OscSubscriptions::kLifetimeMs;
    EXPECT_EQ(subs.live(now).size(), 1u);
}

TEST(OscSubscriptions, TheStateGoesOnlyToSubscriptionsAndAtMostOnceAPeriod) {
    OscSubscriptions subs(4, 4);
    subs.subscribe("10.0.0.1", 9000, 0);
    subs.subscribe("10.0.0.1", 9001, 0);
    EXPECT_TRUE(subs.takeStateTargets("10.0.0.9", 0).empty()); // not subscribed
    EXPECT_EQ(subs.takeStateTargets("10.0.0.1", 0).size(), 2u);
    EXPECT_TRUE(subs.takeStateTargets("10.0.0.1", OscSubscriptions::kStatePeriodMs - 1).empty());
    EXPECT_EQ(subs.takeStateTargets("10.0.0.1", OscSubscriptions::kStatePeriodMs).size(), 2u);
}
