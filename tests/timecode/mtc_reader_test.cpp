#include "timecode/mtc_reader.h"

#include "timecode/mtc_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace brv::tc {
namespace {

// The quarter frames a sender writes from `first` on, `count` of them: the
// address goes out every two frames, a piece every quarter frame.
std::vector<std::uint8_t> quarterFrames(const Timecode& first, FrameRate rate, int count) {
    std::vector<std::uint8_t> bytes;
    const std::int64_t start = frameNumber(first, rate);
    for (int q = 0; q < count; ++q) {
        const auto m = mtcQuarterFrame(fromFrameNumber(start + 2 * (q / 8), rate), rate, q % 8);
        bytes.insert(bytes.end(), m.begin(), m.end());
    }
    return bytes;
}

// Reads the stream whole or byte by byte and keeps every sample.
std::vector<TimecodeSample> read(const std::vector<std::uint8_t>& bytes, bool byteByByte) {
    MtcReader reader;
    std::vector<TimecodeSample> samples;
    reader.OnSample = [&](const TimecodeSample& s) { samples.push_back(s); };
    if (byteByByte)
        for (std::uint8_t b : bytes) reader.feed(&b, 1);
    else reader.feed(bytes.data(), bytes.size());
    return samples;
}

// Position of quarter frame q after the first piece 0.
double quarterUs(const Timecode& first, FrameRate rate, int q) {
    return static_cast<double>(toMicroseconds(first, rate)) + q * frameLengthUs(rate) / 4.0;
}

TEST(MtcReader, QuarterFramesGiveTheirPositionAtEachRate) {
    struct Case {
        FrameRate rate;
        Timecode first;
    };
    // Each runs over a second or minute boundary; drop-frame over the
    // left-out frames of a minute.
    const Case cases[] = {{FrameRate::Fps24, {10, 0, 0, 20}},
                          {FrameRate::Fps25, {10, 0, 59, 20}},
                          {FrameRate::Fps2997Drop, {10, 0, 59, 20}},
                          {FrameRate::Fps2997Drop, {10, 9, 59, 20}},
                          {FrameRate::Fps30, {0, 59, 59, 26}}};
    for (const Case& c : cases)
        for (bool byteByByte : {false, true}) {
            SCOPED_TRACE(formatTimecode(c.first, c.rate) + (byteByByte ? " byte by byte" : " whole"));
            const int count = 8 * 30; // two seconds
            const auto samples = read(quarterFrames(c.first, c.rate, count), byteByByte);
            // Nothing before the first whole set, then one per quarter frame.
            ASSERT_EQ(samples.size(), std::size_t(count - 7));
            for (std::size_t i = 0; i < samples.size(); ++i) {
                ASSERT_NEAR(static_cast<double>(samples[i].positionUs), quarterUs(c.first, c.rate, int(i) + 7), 1.0)
                    << i;
                ASSERT_EQ(samples[i].rate, c.rate);
                ASSERT_FALSE(samples[i].parked);
            }
        }
}

TEST(MtcReader, AFullFrameMessageParksThereAndTheQuarterFramesStartAgain) {
    const Timecode here{10, 0, 25, 0};
    const FrameRate rate = FrameRate::Fps25;
    std::vector<std::uint8_t> bytes = quarterFrames(Timecode{10, 0, 0, 0}, rate, 20);
    const auto full = mtcFullFrame(here, rate);
    bytes.insert(bytes.end(), full.begin(), full.end());
    const auto after = quarterFrames(here, rate, 16);
    bytes.insert(bytes.end(), after.begin(), after.end());
    for (bool byteByByte : {false, true}) {
        const auto samples = read(bytes, byteByByte);
        ASSERT_EQ(samples.size(), std::size_t(13 + 1 + 9));
        EXPECT_TRUE(samples[13].parked);
        EXPECT_EQ(samples[13].positionUs, toMicroseconds(here, rate));
        EXPECT_FALSE(samples[14].parked);
        EXPECT_NEAR(static_cast<double>(samples[14].positionUs), quarterUs(here, rate, 7), 1.0);
    }
}

TEST(MtcReader, APieceLostOrOutOfOrderStopsTheSamplesUntilTheNextWholeSet) {
    const Timecode first{1, 0, 0, 0};
    const FrameRate rate = FrameRate::Fps30;
    const auto stream = quarterFrames(first, rate, 48);
    struct Case {
        const char* what;
        std::vector<int> dropped; // quarter frames left out
        bool swapped;             // quarter frames 20 and 21 swapped
        int samples;              // the samples read
        std::size_t again;        // the first sample after the break
        int quarter;              // and its quarter frame
    };
    const Case cases[] = {
        // 7 .. 19, then from the whole set 24 .. 31 on.
        {"a piece lost in the running count", {20}, false, 13 + 17, 13, 31},
        {"two pieces swapped", {}, true, 13 + 17, 13, 31},
        // Nothing until the whole set 8 .. 15.
        {"a piece of the first set lost", {3}, false, 33, 0, 15},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes;
        for (int q = 0; q < 48; ++q) {
            if (std::find(c.dropped.begin(), c.dropped.end(), q) != c.dropped.end()) continue;
            bytes.push_back(stream[std::size_t(2 * q)]);
            bytes.push_back(stream[std::size_t(2 * q + 1)]);
        }
        if (c.swapped) std::swap(bytes[2 * 20 + 1], bytes[2 * 21 + 1]);
        const auto samples = read(bytes, false);
        ASSERT_EQ(samples.size(), std::size_t(c.samples));
        EXPECT_NEAR(static_cast<double>(samples[c.again].positionUs), quarterUs(first, rate, c.quarter), 1.0);
        EXPECT_NEAR(static_cast<double>(samples.back().positionUs), quarterUs(first, rate, 47), 1.0);
    }
}

TEST(MtcReader, OtherMidiInBetweenIsIgnoredAndLongExclusivesAreBounded) {
    const Timecode first{2, 0, 0, 0};
    const FrameRate rate = FrameRate::Fps25;
    const auto stream = quarterFrames(first, rate, 16);
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < stream.size(); i += 2) {
        bytes.insert(bytes.end(), {0xF8, stream[i], 0xFE, stream[i + 1]});     // clock and active sensing
        if (i == 6) bytes.insert(bytes.end(), {0x90, 0x40, 0x7F, 0x41, 0x7F}); // notes, running status
        if (i == 10) {
            bytes.push_back(0xF0); // an exclusive far longer than a full frame
            bytes.insert(bytes.end(), 4000, 0x01);
            bytes.push_back(0xF7);
        }
    }
    const auto samples = read(bytes, false);
    ASSERT_EQ(samples.size(), 9u);
    EXPECT_NEAR(static_cast<double>(samples.back().positionUs), quarterUs(first, rate, 15), 1.0);
    // Data bytes after a note are not quarter frames.
    EXPECT_TRUE(read({0x90, 0x40, 0x7F, 0x01, 0x11, 0x21}, false).empty());
}

} // namespace
} // namespace brv::tc
