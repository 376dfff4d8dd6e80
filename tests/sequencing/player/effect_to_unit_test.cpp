#include "sequencing/player/effect_to_unit.h"

#include "device/unit_link.h"
#include "device/virtual_event_loop.h"
#include "tests/support/fake_port.h"
#include "tests/support/link_harness.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace brv {
namespace {

using Sends = std::vector<std::string>;

class EffectToUnit : public ::testing::Test {
protected:
    EffectToUnit() {
        auto port = std::make_unique<test::FakePort>();
        port_ = port.get();
        link_ = std::make_unique<Tlvx7340r>(loop_, std::move(port));
        link_->setTag(2);
        link_->setPortName("COM2");
        port_->takeSent();
    }

    // What the preparation of e sends, command by command.
    Sends write(const TEffect& e) {
        port_->takeSent();
        writeEffectToUnit(e, *link_);
        test::carryWaiting(loop_, std::array{link_.get()});
        Sends s = port_->sends;
        port_->takeSent();
        return s;
    }

    // The unit answers every set command with the register's reply line, as
    // a real unit reports its changes; only then does the mirror follow.
    void unitReports(const Sends& sends) {
        std::string replies;
        for (const std::string& cmd : sends) {
            const std::size_t digits = cmd.find_first_not_of("0123456789");
            ASSERT_NE(digits, std::string::npos) << cmd;
            const std::string letters = cmd.substr(digits);
            bool found = false;
            for (const RegisterInfo& r : kRegisters) {
                if (r.command != letters) continue;
                replies += std::string(r.prefix) + cmd.substr(0, digits) + "\r\n";
                found = true;
                break;
            }
            ASSERT_TRUE(found) << cmd;
        }
        port_->receive(replies);
    }

    VirtualEventLoop loop_;
    test::FakePort* port_ = nullptr;
    std::unique_ptr<Tlvx7340r> link_;
};

std::unique_ptr<TEffect> record(tEffType kind, int dur = 5, int effadr = 0) {
    auto e = std::make_unique<TEffect>();
    e->setEffType(kind);
    e->setDur(dur);
    e->setEFFADR(effadr);
    return e;
}

TEST_F(EffectToUnit, RegistersWrittenByKindToAUnitWhoseMirrorIsZero) {
    struct Case {
        tEffType kind;
        int effadr;
        Sends expected;
    };
    const Case cases[] = {
        // CUT's number is already 0 on the unit; its duration still goes.
        {tEffType::CUT, 0, {"5ed"}},
        {tEffType::FADDING, 0, {"1E", "5ed"}},
        {tEffType::HOR_WIPE_RL, 3, {"7E", "5ed", "3l"}},
        {tEffType::DIAMOND_TC, 0, {"14E", "5ed"}},
        {tEffType::HOLDING_TITLE, 0, {"3E"}},
        {tEffType::SHADOW_TITLE, 0, {"4E", "5ed", "128ev", "100es", "128ex"}},
        {tEffType::HOLDING_SHADOW_TITLE, 1, {"5E", "1l", "128ev", "100es", "128ex"}},
        {tEffType::PIP, 0, {"16E", "5ed", "128eh", "128ev", "100es", "100eH", "128ex", "128ey", "200eX", "200eY"}},
        {tEffType::HOLDING_PIP, 0, {"17E", "128eh", "128ev", "100es", "100eH", "128ex", "128ey", "200eX", "200eY"}},
        {tEffType::STOP_HOLDING, 5, {}},
        // A kind above the 21 goes to the unit as CUT.
        {static_cast<tEffType>(21), 0, {"5ed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("kind " + std::to_string(static_cast<int>(c.kind)));
        EXPECT_EQ(write(*record(c.kind, 5, c.effadr)), c.expected);
    }
}

TEST_F(EffectToUnit, SameRecordTwiceSendsNothingOnceTheUnitHasReported) {
    const auto owner = record(tEffType::PIP_FADE, 12, 2);
    TEffect& e = *owner;
    e.setHPOS(10);
    e.setVMS(150);
    const Sends first = write(e);
    ASSERT_FALSE(first.empty());
    // Without the unit's reports the mirror is unchanged: everything again.
    EXPECT_EQ(write(e), first);

    unitReports(first);
    EXPECT_EQ(link_->effect(), 18u);
    EXPECT_EQ(link_->effectDuration(), 12u);
    EXPECT_EQ(write(e), Sends{});

    // One changed field sends only its register.
    e.setHMP(77);
    EXPECT_EQ(write(e), Sends{"77ex"});
}

TEST_F(EffectToUnit, HoldingRecordLeavesTheDurationTheUnitHas) {
    const Sends fading = write(*record(tEffType::FADDING, 30));
    unitReports(fading);
    ASSERT_EQ(link_->effectDuration(), 30u);
    EXPECT_EQ(write(*record(tEffType::HOLDING_TITLE, 8)), Sends{"3E"});
}

TEST_F(EffectToUnit, CutAfterAnotherKindWritesNumberZeroAndItsDuration) {
    unitReports(write(*record(tEffType::FADDING, 30)));
    EXPECT_EQ(write(*record(tEffType::CUT, 10)), (Sends{"0E", "10ed"}));
}

TEST_F(EffectToUnit, RecordGoesToTheLinkOfItsUnitOnly) {
    std::vector<int> asked;
    const TUnitLinkOf linkOf = [&](int unit) -> Tlvx7340r* {
        asked.push_back(unit);
        return unit == 2 ? link_.get() : nullptr;
    };
    struct Case {
        int device;
        bool written;
    };
    const Case cases[] = {{2, true}, {3, false}, {0, false}, {17, false}, {-2, false}};
    for (const Case& c : cases) {
        const auto e = record(tEffType::FADDING);
        e->setDevice(c.device);
        port_->takeSent();
        EXPECT_EQ(writeEffectToUnit(*e, linkOf), c.written) << "device " << c.device;
        EXPECT_EQ(port_->sends.empty(), !c.written) << "device " << c.device;
    }
    // Units outside 1 to 16 are never looked up.
    EXPECT_EQ(asked, (std::vector<int>{2, 3}));
}

} // namespace
} // namespace brv
