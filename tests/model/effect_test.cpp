#include "model/effect.h"
#include "model/group_address.h"
#include "model/sequence.h"

#include <gtest/gtest.h>

#include <typeinfo>

namespace brv {
namespace {

void fillDistinct(TEffect& e, int base) {
    e.setDevice(base + 1);
    e.setEffType(tEffType::HOLDING_PIP_FADE);
    e.setPrevC(base + 2);
    e.setStartT(base + 3);
    e.setDur(base + 4);
    e.setHPOS(base + 5);
    e.setVPOS(base + 6);
    e.setSIZE(base + 7);
    e.setHSIZE(base + 8);
    e.setHMP(base + 9);
    e.setVMP(base + 10);
    e.setHMS(base + 11);
    e.setVMS(base + 12);
    e.setEFFADR(base + 13);
}

TEST(Effect, ConstructionValues) {
    const TEffect e;
    EXPECT_EQ(e.Name(), "");
    EXPECT_EQ(e.Device(), 1);
    EXPECT_EQ(e.EffType(), tEffType::CUT);
    EXPECT_EQ(e.PrevC(), 1);
    EXPECT_EQ(e.StartT(), 0);
    EXPECT_EQ(e.Dur(), 5);
    EXPECT_EQ(e.HPOS(), 128);
    EXPECT_EQ(e.VPOS(), 128);
    EXPECT_EQ(e.SIZE(), 100);
    EXPECT_EQ(e.HSIZE(), 100);
    EXPECT_EQ(e.HMP(), 128);
    EXPECT_EQ(e.VMP(), 128);
    EXPECT_EQ(e.HMS(), 200);
    EXPECT_EQ(e.VMS(), 200);
    EXPECT_EQ(e.EFFADR(), 0);
}

TEST(Effect, AssignCopiesEveryFieldButTheName) {
    TEffect source;
    source.setName("Spot");
    fillDistinct(source, 100);
    TEffect target;
    target.setName("Mine");
    target.Assign(source);

    EXPECT_EQ(target.Name(), "Mine");
    EXPECT_EQ(target.Device(), 101);
    EXPECT_EQ(target.EffType(), tEffType::HOLDING_PIP_FADE);
    EXPECT_EQ(target.PrevC(), 102);
    EXPECT_EQ(target.StartT(), 103);
    EXPECT_EQ(target.Dur(), 104);
    EXPECT_EQ(target.HPOS(), 105);
    EXPECT_EQ(target.VPOS(), 106);
    EXPECT_EQ(target.SIZE(), 107);
    EXPECT_EQ(target.HSIZE(), 108);
    EXPECT_EQ(target.HMP(), 109);
    EXPECT_EQ(target.VMP(), 110);
    EXPECT_EQ(target.HMS(), 111);
    EXPECT_EQ(target.VMS(), 112);
    EXPECT_EQ(target.EFFADR(), 113);

    TEffect unnamed;
    unnamed.Assign(source);
    EXPECT_EQ(unnamed.Name(), "");
}

TEST(Effect, AssignFromAnotherClassIsAnInvalidCast) {
    const TSequence notAnEffect;
    TEffect e;
    e.setDevice(7);
    EXPECT_THROW(e.Assign(notAnEffect), std::bad_cast);
    EXPECT_EQ(e.Device(), 7);
}

TEST(Effect, SettersStoreValuesUncheckedAndTheKindKeepsItsLowByte) {
    TEffect e;
    e.setDevice(99);
    e.setStartT(-40);
    e.setDur(0);
    EXPECT_EQ(e.Device(), 99);
    EXPECT_EQ(e.StartT(), -40);
    EXPECT_EQ(e.Dur(), 0);

    const struct {
        std::int64_t value;
        int stored;
    } kinds[] = {{1, 1}, {20, 20}, {21, 21}, {257, 1}, {-1, 255}, {512 + 16, 16}};
    for (const auto& k : kinds) {
        e.setEffType(k.value);
        EXPECT_EQ(static_cast<int>(e.EffType()), k.stored) << k.value;
    }
}

TEST(Effect, SpanOfPlainHoldingAndStopRecords) {
    struct Case {
        tEffType kind;
        std::int64_t tick;
        bool covered;
    };
    // Each record starts at 20 and lasts 10 ticks.
    const Case cases[] = {
        {tEffType::FADDING, 19, false},       {tEffType::FADDING, 20, true},
        {tEffType::FADDING, 29, true},        {tEffType::FADDING, 30, false},
        {tEffType::HOLDING_TITLE, 19, false}, {tEffType::HOLDING_TITLE, 20, true},
        {tEffType::HOLDING_TITLE, 30, true},  {tEffType::HOLDING_TITLE, 100000, true},
        {tEffType::STOP_HOLDING, 29, true},   {tEffType::STOP_HOLDING, 30, false},
    };
    for (const Case& c : cases) {
        TEffect e;
        e.setEffType(c.kind);
        e.setStartT(20);
        e.setDur(10);
        EXPECT_EQ(e.covers(c.tick), c.covered) << "kind " << static_cast<int>(c.kind) << " tick " << c.tick;
    }
}

TEST(Effect, SpanArithmeticDoesNotOverflowOnExtremeValues) {
    TEffect e;
    e.setStartT(INT32_MAX);
    e.setDur(INT32_MAX);
    EXPECT_EQ(e.endTick(), 2LL * INT32_MAX);
    EXPECT_TRUE(e.covers(INT32_MAX));
    EXPECT_FALSE(e.covers(0));
}

TEST(GroupAddress, DecodeAndEncode) {
    struct Case {
        std::int64_t code;
        int decoded;
    };
    const Case cases[] = {{0, 0}, {1, 16}, {2, 17}, {3, 32}, {4, 33}, {5, 34}};
    for (const Case& c : cases) {
        EXPECT_EQ(decodeGroupAddress(c.code), c.decoded) << "code " << c.code;
        EXPECT_EQ(encodeGroupAddress(c.decoded), c.code) << "decoded " << c.decoded;
    }
    for (const std::int64_t other : {-1LL, 6LL, 16LL, 255LL}) EXPECT_EQ(decodeGroupAddress(other), 0) << other;
    for (const std::int64_t other : {-1LL, 1LL, 15LL, 18LL, 31LL, 35LL, 48LL})
        EXPECT_EQ(encodeGroupAddress(other), 0) << other;

    EXPECT_EQ(groupSizeOf(decodeGroupAddress(3)), 3);
    EXPECT_EQ(groupPositionOf(decodeGroupAddress(3)), 0);
    EXPECT_EQ(groupSizeOf(decodeGroupAddress(2)), 2);
    EXPECT_EQ(groupPositionOf(decodeGroupAddress(2)), 1);
    EXPECT_EQ(encodeGroupAddress(33), 4);
}

} // namespace
} // namespace brv
