// Time queries and the time-conflict rule of a sequence.
#include "model/sequence.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>

namespace brv {
namespace {

struct R {
    int device;
    tEffType kind;
    int start;
    int dur;
};

void fill(TSequence& s, std::initializer_list<R> records, int seconds = 10) {
    s.setDur(seconds);
    for (const R& r : records) {
        auto e = std::make_unique<TEffect>();
        e->setDevice(r.device);
        e->setEffType(r.kind);
        e->setStartT(r.start);
        e->setDur(r.dur);
        s.addEffect(std::move(e));
    }
}

constexpr auto F = tEffType::FADDING;
constexpr auto C = tEffType::CUT;
constexpr auto HP = tEffType::HOLDING_PIP;
constexpr auto P = tEffType::PIP;
constexpr auto HT = tEffType::HOLDING_TITLE;
constexpr auto SH = tEffType::STOP_HOLDING;

// A 10-second sequence (ticks 0 to 99).
class SequenceTime : public ::testing::Test {
protected:
    SequenceTime() {
        fill(s_, {
                     {1, F, 0, 10},   // 1: ticks 0..9
                     {1, C, 5, 10},   // 2: ticks 5..14, over record 1
                     {2, HP, 20, 30}, // 3: holding, every tick from 20
                     {1, P, 40, 30},  // 4: ticks 40..69
                     {1, F, 100, 5},  // 5: starts at the end of the sequence
                     {3, SH, 30, 10}, // 6: stop holding, ticks 30..39
                     {1, F, 70, 10},  // 7: ticks 70..79
                     {3, F, -10, 5},  // 8: ends before tick 0
                     {3, F, 30, 2},   // 9: same start as record 6
                 });
    }
    TSequence s_;
};

TEST_F(SequenceTime, EffectAtFindsTheLastRecordWhoseSpanHoldsTheTick) {
    struct Case {
        int device;
        std::int64_t tick;
        int expected;
    };
    const Case cases[] = {
        {1, 0, 1},  {1, 4, 1},  {1, 5, 2},  {1, 9, 2},   {1, 14, 2}, {1, 15, 0}, {1, 39, 0}, {1, 40, 4},
        {1, 69, 4}, {1, 70, 7}, {1, 80, 0}, {1, 100, 5}, {2, 19, 0}, {2, 20, 3}, {2, 99, 3}, {2, 1000, 3},
        {3, 30, 9}, {3, 31, 9}, {3, 32, 6}, {3, 39, 6},  {3, 40, 0}, {3, -8, 8}, {4, 20, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s_.effectAt(c.device, c.tick), c.expected) << "unit " << c.device << " tick " << c.tick;
}

TEST_F(SequenceTime, NextAndFirstIgnoreRecordsFromTheEndOfTheSequenceOn) {
    struct Case {
        int device;
        std::int64_t from;
        int expected;
    };
    const Case cases[] = {
        {1, 0, 1}, {1, 1, 2},  {1, 6, 4}, {1, 41, 7}, {1, 71, 0}, {1, 100, 0},
        {2, 0, 3}, {2, 21, 0}, {3, 0, 6}, {3, 31, 0}, {5, 0, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s_.nextEffectFrom(c.device, c.from), c.expected) << "unit " << c.device << " from " << c.from;

    EXPECT_EQ(s_.firstEffectOf(1), 1);
    EXPECT_EQ(s_.firstEffectOf(2), 3);
    EXPECT_EQ(s_.firstEffectOf(3), 8); // starts at -10, before every other
    EXPECT_EQ(s_.firstEffectOf(4), 0);

    // Lengthening the sequence brings record 5 in.
    s_.setDur(11);
    EXPECT_EQ(s_.nextEffectFrom(1, 71), 5);
}

TEST_F(SequenceTime, PreviousIsTheLatestEndingRecordThatStartsBefore) {
    struct Case {
        int device;
        std::int64_t before;
        int expected;
    };
    const Case cases[] = {
        {1, 0, 0},
        {1, 1, 1},
        {1, 6, 2},
        {1, 40, 2},
        {1, 41, 4},
        {1, 71, 7},
        {1, 1000, 5},
        {2, 20, 0},
        {2, 21, 3},
        // Records 6 and 9 start at 30; 6 ends later. Record 8 ends before tick 0.
        {3, 30, 0},
        {3, 31, 6},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s_.previousEffectBefore(c.device, c.before), c.expected)
            << "unit " << c.device << " before " << c.before;
}

TEST(SequenceTimeTies, PreviousOnEqualEndsIsTheFirstInListOrder) {
    TSequence s;
    fill(s, {{1, F, 10, 20}, {1, C, 20, 10}});
    EXPECT_EQ(s.previousEffectBefore(1, 50), 1);
    TSequence r;
    fill(r, {{1, C, 20, 10}, {1, F, 10, 20}});
    EXPECT_EQ(r.previousEffectBefore(1, 50), 1);
    TSequence n;
    fill(n, {{1, C, 20, 10}, {1, F, 20, 5}});
    EXPECT_EQ(n.nextEffectFrom(1, 0), 1);
    EXPECT_EQ(n.firstEffectOf(1), 1);
}

TEST(SequenceTimeTies, LastEndingEffectAndLastUsedTick) {
    struct Case {
        std::initializer_list<R> records;
        int lastEnding;
        std::int32_t lastUsed;
    };
    const Case cases[] = {
        {{}, 0, 0},
        {{{1, C, 0, 10}, {2, HP, 40, 30}}, 2, 40},
        {{{1, C, 0, 10}, {2, P, 40, 30}}, 2, 69},
        // Equal ends: the first in list order decides.
        {{{1, C, 10, 20}, {2, HT, 25, 5}}, 1, 29},
        {{{2, HT, 25, 5}, {1, C, 10, 20}}, 1, 25},
        // A holding record counts by its StartT + Dur, not by its open span.
        {{{2, HT, 50, 5}, {1, F, 40, 20}}, 2, 59},
        {{{1, F, INT32_MAX, INT32_MAX}}, 1, INT32_MAX},
    };
    for (const Case& c : cases) {
        TSequence s;
        fill(s, c.records);
        EXPECT_EQ(s.lastEndingEffect(), c.lastEnding);
        EXPECT_EQ(s.lastUsedTick(), c.lastUsed);
    }
}

TEST(SequenceSelectionNeighbours, NextAfterAndPreviousBeforeTheSelection) {
    TSequence s;
    fill(s, {
                {1, F, 10, 10}, // 1
                {1, F, 30, 10}, // 2
                {2, F, 0, 5},   // 3
                {2, F, 25, 10}, // 4
                {2, F, 50, 10}, // 5
                {3, F, 10, 10}, // 6
                {3, F, 30, 10}, // 7
            });
    EXPECT_EQ(s.nextAfterSelection(), 0);
    EXPECT_EQ(s.previousBeforeSelection(), 0);

    s.selectEffect(1); // next of unit 1 from 20: record 2 (30); previous: none
    EXPECT_EQ(s.nextAfterSelection(), 2);
    EXPECT_EQ(s.previousBeforeSelection(), 0);

    s.selectEffect(4); // next of unit 2 from 35: record 5 (50); previous: record 3 (ends 5)
    EXPECT_EQ(s.nextAfterSelection(), 2);
    EXPECT_EQ(s.previousBeforeSelection(), 3);

    // Record 7 starts at 30 like record 2: the earlier found wins.
    s.selectEffect(6);
    EXPECT_EQ(s.nextAfterSelection(), 2);
    s.clearSelection();
    s.selectEffect(6);
    s.selectEffect(1);
    EXPECT_EQ(s.nextAfterSelection(), 7);

    // Previous: unit 1 before 30 is record 1 (ends 20), unit 3 before 30 is
    // record 6 (ends 20): a tie, the earlier found wins.
    s.clearSelection();
    s.selectEffect(7);
    s.selectEffect(2);
    EXPECT_EQ(s.previousBeforeSelection(), 6);
    s.selectEffect(5); // unit 2 before 50: record 4, ends 35
    EXPECT_EQ(s.previousBeforeSelection(), 4);

    s.clearSelection();
    s.selectEffect(5); // last of its unit
    EXPECT_EQ(s.nextAfterSelection(), 0);
}

TEST(SequenceSameEffect, KindDurationAndStartMustMatch) {
    TSequence s;
    fill(s, {{1, F, 10, 20}, {2, F, 10, 20}, {3, C, 10, 20}, {4, F, 11, 20}, {5, F, 10, 21}});
    EXPECT_TRUE(TSequence::sameEffect(*s.effect(1), *s.effect(2)));
    EXPECT_FALSE(TSequence::sameEffect(*s.effect(1), *s.effect(3)));
    EXPECT_FALSE(TSequence::sameEffect(*s.effect(1), *s.effect(4)));
    EXPECT_FALSE(TSequence::sameEffect(*s.effect(1), *s.effect(5)));
}

TEST(SequenceTimeConflict, NextRecordOfTheUnitDecides) {
    TSequence s;
    fill(s, {{1, F, 10, 10}, {1, F, 40, 10}, {1, F, 100, 10}});
    struct Case {
        int device;
        std::int64_t start;
        std::int64_t dur;
        bool holding;
        int ignore;
        bool fits;
    };
    const Case cases[] = {
        {1, 20, 20, false, 0, true},  // ends at tick 39, next starts at 40
        {1, 21, 20, false, 0, false}, // would need tick 40
        {1, 20, 5, true, 0, false},   // a holding record must be its unit's last
        {1, 50, 5, true, 0, true},    // record 3 lies beyond the sequence's end
        {1, 50, 500, false, 0, true},
        {2, 0, 1000, true, 0, true},
        // Moving record 2 itself: it is left out of the search.
        {1, 40, 30, false, 0, false},
        {1, 40, 30, false, 2, true},
        {1, 35, 30, false, 2, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(s.fitsInTime(c.device, c.start, c.dur, c.holding, c.ignore), c.fits)
            << "unit " << c.device << " start " << c.start << " dur " << c.dur << " holding " << c.holding << " ignore "
            << c.ignore;

    TEffect r;
    r.setDevice(1);
    r.setStartT(20);
    r.setDur(21);
    EXPECT_FALSE(s.fitsInTime(r));
    r.setDur(20);
    EXPECT_TRUE(s.fitsInTime(r));
    r.setEffType(tEffType::HOLDING_PIP_FADE);
    EXPECT_FALSE(s.fitsInTime(r));
}

} // namespace
} // namespace brv
