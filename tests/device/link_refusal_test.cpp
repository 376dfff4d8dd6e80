#include "device/unit_link.h"

#include "tests/support/link_harness.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace brv {
namespace {

using test::LinkHarness;

// The command that went out last, the error the unit answered, and the
// refusal the link then keeps.
TEST(LinkRefusal, AnErrorReplyToATakeACutOrAPreviewIsKeptUntilTheNextTake) {
    struct Case {
        const char* what;
        Reg reg;
        std::uint32_t value;
        const char* reply;
        std::optional<Reg> refused;
    } cases[] = {
        {"take refused", Reg::TAKE, 1, "E13", Reg::TAKE},
        {"cut refused", Reg::CUT, 1, "E10", Reg::CUT},
        {"preview refused", Reg::ICHP, 3, "E13", Reg::ICHP},
        {"a bar's error is not a live refusal", Reg::BRGTM, 5, "E10", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        VirtualEventLoop loop;
        LinkHarness h(loop, 3);
        h.bringUp();
        int events = 0;
        h.link->OnRefusal = [&](Tlvx7340r*, int unit) {
            EXPECT_EQ(unit, 3);
            ++events;
        };
        h.link->SendSet(c.reg, c.value);
        h.port->receive(std::string(c.reply) + "\r\n");
        ASSERT_EQ(h.link->refusal().has_value(), c.refused.has_value());
        if (!c.refused) {
            EXPECT_EQ(events, 0);
            continue;
        }
        EXPECT_EQ(h.link->refusal()->command, *c.refused);
        EXPECT_EQ(h.link->refusal()->reply, c.reply);
        EXPECT_EQ(h.link->linkState(), lsIDLE); // the state machine takes it as any answer
        h.port->receive("TAKE0\r\n");
        EXPECT_TRUE(h.link->refusal().has_value()); // a take ending is no successful take
        h.port->receive("TAKE1\r\n");
        EXPECT_FALSE(h.link->refusal().has_value());
        EXPECT_EQ(events, 2);
    }
}

TEST(LinkRefusal, AnErrorAnsweringTheKeepAliveRefusesNothing) {
    VirtualEventLoop loop;
    LinkHarness h(loop, 1);
    h.bringUp();
    h.link->SendSet(Reg::TAKE, 1);
    h.port->receive("TAKE1\r\n");
    h.loop.advance(2001); // the keep-alive "?" goes out after the take
    h.port->receive("E13\r\n");
    EXPECT_FALSE(h.link->refusal().has_value());
}

// A line that is still busy with a long burst: a live command would leave
// late, and the facade says which unit and how late.
TEST(LinkRefusal, ABusyLineIsReportedWithItsDelay) {
    VirtualEventLoop loop;
    LinkHarness h(loop, 7);
    h.bringUp();
    EXPECT_FALSE(h.link->lineBusy());
    for (int input = 1; input <= 100; ++input) {
        h.link->SendSet(Reg::PCHAN, static_cast<std::uint32_t>(input % 21));
        h.link->SendSet(Reg::PENA, 1);
        h.link->SendSet(Reg::EFFECT, 3);
        h.link->SendSet(Reg::IFRZM, 1);
    }
    EXPECT_TRUE(h.link->lineBusy());
    EXPECT_GT(h.link->sendDelayMs(), Tlvx7340r::kLiveDelayLimitMs);
    h.loop.advance(h.link->sendDelayMs());
    EXPECT_FALSE(h.link->lineBusy());
}

} // namespace
} // namespace brv
