#include "timecode/ltc_file_player.h"

#include "device/virtual_event_loop.h"
#include "timecode/chase_clock.h"
#include "timecode/ltc_writer.h"
#include "timecode/wav_audio.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace brv::tc {
namespace {

TEST(LtcFilePlayer, AWavFileOfTimecodePlaysAtRealTimeIntoTheChaseClock) {
    for (FrameRate rate : {FrameRate::Fps25, FrameRate::Fps30}) {
        SCOPED_TRACE(frameRateName(rate));
        const Timecode first{10, 0, 0, 0};
        std::vector<float> audio;
        LtcWriter writer(48000, rate, first);
        for (int i = 0; i < 3 * nominalFps(rate); ++i) writer.writeFrame(audio);
        auto wav = readWav(wavBytes(audio, 48000));
        ASSERT_TRUE(wav);

        VirtualEventLoop loop;
        ChaseClock chase(loop);
        LtcFilePlayer player(loop, std::move(*wav), rate);
        bool ended = false;
        player.OnSample = [&](const TimecodeSample& s) { chase.feed(s); };
        player.OnEnd = [&] { ended = true; };
        player.start();
        const std::int64_t startMs = loop.now();
        for (int ms = 200; ms <= 2900; ms += 300) {
            loop.advance(ms - (loop.now() - startMs));
            ASSERT_TRUE(chase.positionUs());
            const std::int64_t expected = toMicroseconds(first, rate) + ms * 1000LL;
            EXPECT_LE(std::llabs(*chase.positionUs() - expected), static_cast<std::int64_t>(frameLengthUs(rate) / 2))
                << ms;
        }
        EXPECT_FALSE(ended);
        loop.advance(200);
        EXPECT_TRUE(ended);
        loop.advance(500); // the timecode stopped with the file
        EXPECT_EQ(chase.state(), ChaseClock::State::Stopped);
    }
}

TEST(WavAudio, ReadsTheFirstChannelOfEachSampleFormatAndRefusesWhatItCannotRead) {
    // A header with a fmt chunk of these fields, then a data chunk.
    auto wav = [](std::uint16_t format, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                  const std::string& data, std::uint32_t dataSize) {
        std::string out = "RIFF0000WAVEfmt ";
        auto put = [&out](std::uint32_t v, int bytes) {
            for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
        };
        put(16, 4);
        put(format, 2);
        put(channels, 2);
        put(rate, 4);
        put(rate * channels * bits / 8, 4);
        put(channels * bits / 8, 2);
        put(bits, 2);
        out += "data";
        put(dataSize, 4);
        return out + data;
    };
    struct Case {
        const char* what;
        std::string bytes;
        std::vector<float> samples; // empty: refused
    };
    const std::string half16("\x00\x40", 2), minus16("\x00\x80", 2);
    const std::string half24("\x00\x00\x40", 3), minus24("\x00\x00\x80", 3);
    const std::string halfFloat("\x00\x00\x00\x3f", 4);
    const Case cases[] = {
        {"16-bit mono", wav(1, 1, 48000, 16, half16 + minus16, 4), {0.5f, -1.0f}},
        {"16-bit stereo: the first channel",
         wav(1, 2, 48000, 16, half16 + minus16 + minus16 + half16, 8),
         {0.5f, -1.0f}},
        {"24-bit", wav(1, 1, 44100, 24, half24 + minus24, 6), {0.5f, -1.0f}},
        {"float", wav(3, 1, 48000, 32, halfFloat, 4), {0.5f}},
        {"a data chunk longer than the file", wav(1, 1, 48000, 16, half16, 400), {}},
        {"8-bit", wav(1, 1, 48000, 8, "ab", 2), {}},
        {"no channel", wav(1, 0, 48000, 16, half16, 2), {}},
        {"a rate of 1 Hz", wav(1, 1, 1, 16, half16, 2), {}},
        {"no data", wav(1, 1, 48000, 16, "", 0), {}},
        {"not RIFF", "RIFX" + wav(1, 1, 48000, 16, half16, 2).substr(4), {}},
        {"cut in the header", wav(1, 1, 48000, 16, half16, 2).substr(0, 30), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto audio = readWav(c.bytes);
        ASSERT_EQ(audio.has_value(), !c.samples.empty());
        if (audio) {
            EXPECT_EQ(audio->samples, c.samples);
        }
    }
}

} // namespace
} // namespace brv::tc
