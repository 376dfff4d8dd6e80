#include "timecode/timecode.h"

#include <gtest/gtest.h>

namespace brv::tc {
namespace {

TEST(Timecode, AddressesReadAndWriteBackAtEachRate) {
    struct Case {
        const char* text;
        FrameRate rate;
        const char* written; // nullptr: not an address at this rate
        std::int64_t frame;
    };
    const Case cases[] = {
        {"10:00:00:00", FrameRate::Fps25, "10:00:00:00", 900000},
        {"10:00:05:00", FrameRate::Fps24, "10:00:05:00", 864120},
        {"00:00:01:29", FrameRate::Fps30, "00:00:01:29", 59},
        {"23:59:59:24", FrameRate::Fps25, "23:59:59:24", 2159999},
        {"00:00:59;29", FrameRate::Fps2997Drop, "00:00:59;29", 1799},
        {"00:01:00;02", FrameRate::Fps2997Drop, "00:01:00;02", 1800},
        {"00:01:00.02", FrameRate::Fps2997Drop, "00:01:00;02", 1800},
        {"00:10:00:00", FrameRate::Fps2997Drop, "00:10:00;00", 17982},
        {"00:10:00;01", FrameRate::Fps2997Drop, "00:10:00;01", 17983},
        {"01:00:00;00", FrameRate::Fps2997Drop, "01:00:00;00", 107892},
        // Not addresses.
        {"00:01:00;00", FrameRate::Fps2997Drop, nullptr, 0}, // dropped
        {"00:01:00;01", FrameRate::Fps2997Drop, nullptr, 0},
        {"00:00:00:25", FrameRate::Fps25, nullptr, 0},
        {"00:00:00:24", FrameRate::Fps24, nullptr, 0},
        {"24:00:00:00", FrameRate::Fps25, nullptr, 0},
        {"00:60:00:00", FrameRate::Fps25, nullptr, 0},
        {"00:00:60:00", FrameRate::Fps25, nullptr, 0},
        {"0:00:00:00", FrameRate::Fps25, nullptr, 0},
        {"00:00:00:000", FrameRate::Fps25, nullptr, 0},
        {"00-00:00:00", FrameRate::Fps25, nullptr, 0},
        {"00:00;00:00", FrameRate::Fps25, nullptr, 0},
        {"-1:00:00:00", FrameRate::Fps25, nullptr, 0},
        {"+1:00:00:00", FrameRate::Fps25, nullptr, 0},
        {"ab:00:00:00", FrameRate::Fps25, nullptr, 0},
        {"", FrameRate::Fps25, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const auto t = parseTimecode(c.text, c.rate);
        ASSERT_EQ(t.has_value(), c.written != nullptr);
        if (!t) continue;
        EXPECT_EQ(formatTimecode(*t, c.rate), c.written);
        EXPECT_EQ(frameNumber(*t, c.rate), c.frame);
        EXPECT_EQ(fromFrameNumber(c.frame, c.rate), *t);
    }
}

TEST(Timecode, EveryFrameOfADayMapsToItsAddressAndItsTime) {
    for (FrameRate rate : {FrameRate::Fps24, FrameRate::Fps25, FrameRate::Fps2997Drop, FrameRate::Fps30}) {
        SCOPED_TRACE(frameRateName(rate));
        ASSERT_EQ(parseFrameRate(frameRateName(rate)), rate);
        for (std::int64_t n = 0; n < framesPerDay(rate); n += 7) {
            const Timecode t = fromFrameNumber(n, rate);
            ASSERT_TRUE(isValid(t, rate)) << n;
            ASSERT_EQ(frameNumber(t, rate), n);
            const std::int64_t us = toMicroseconds(t, rate);
            ASSERT_EQ(fromMicroseconds(us, rate), t) << n;
            ASSERT_EQ(fromMicroseconds(us + static_cast<std::int64_t>(frameLengthUs(rate)) - 1, rate), t) << n;
        }
        EXPECT_EQ(fromFrameNumber(framesPerDay(rate), rate), (Timecode{0, 0, 0, 0}));
    }
}

TEST(Timecode, DropFrameKeepsUpWithTheClockOnTheWall) {
    // An hour of drop-frame count is 3.6 s short of the wall hour at 30
    // frames per second, and matches 29.97 within a frame.
    const auto hour = toMicroseconds(Timecode{1, 0, 0, 0}, FrameRate::Fps2997Drop);
    EXPECT_NEAR(static_cast<double>(hour), 3600e6, frameLengthUs(FrameRate::Fps2997Drop));
    EXPECT_EQ(toMicroseconds(Timecode{10, 0, 5, 0}, FrameRate::Fps25) -
                  toMicroseconds(Timecode{10, 0, 0, 0}, FrameRate::Fps25),
              5000000);
}

} // namespace
} // namespace brv::tc
