#include "timecode/ltc_reader.h"

#include "timecode/ltc_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace brv::tc {
namespace {

constexpr double kRate = 48000;

double streamUs(std::int64_t samples) { return static_cast<double>(samples) / kRate * 1e6; }

// Audio made of pieces: frames of timecode from an address, or silence.
struct Piece {
    std::optional<Timecode> from; // none: silence
    int frames;
};

// The audio, and for every sample of it the timecode it carries (none in
// silence), in microseconds, and until where a sample read may still be
// the last frame of the piece before.
struct Audio {
    std::vector<float> samples;
    std::vector<std::optional<double>> carries;
    std::vector<std::size_t> settlesAt;
};

Audio make(FrameRate rate, const std::vector<Piece>& pieces) {
    Audio a;
    for (const Piece& p : pieces) {
        const std::size_t begin = a.samples.size();
        if (p.from) {
            LtcWriter writer(kRate, rate, *p.from);
            for (int i = 0; i < p.frames; ++i) writer.writeFrame(a.samples);
        } else {
            a.samples.resize(begin + static_cast<std::size_t>(p.frames * kRate * frameLengthUs(rate) / 1e6), 0.0f);
        }
        for (std::size_t i = begin; i < a.samples.size(); ++i)
            a.carries.push_back(p.from ? std::optional<double>(static_cast<double>(toMicroseconds(*p.from, rate)) +
                                                               streamUs(static_cast<std::int64_t>(i - begin)))
                                       : std::nullopt);
        const bool afterTimecode = &p != &pieces.front() && (&p - 1)->from;
        a.settlesAt.resize(a.samples.size(),
                           afterTimecode ? begin + std::size_t(2 * kRate * frameLengthUs(rate) / 1e6) : 0);
    }
    return a;
}

// Reads the audio in blocks of a JACK period (`block` samples); each sample is checked
// against the timecode at the end of its block, within a quarter frame. The
// last frame before a jump is only read once the next piece has begun, so
// a block that begins within two frames of a jump is not checked; none is
// read in silence, and none after it is stale.
int readAndCheck(const Audio& a, FrameRate told, FrameRate rate, std::size_t block) {
    LtcReader reader(kRate, told);
    std::size_t end = 0;
    int read = 0;
    reader.OnSample = [&](const TimecodeSample& s) {
        ++read;
        EXPECT_EQ(s.rate, rate);
        const auto& carried = a.carries[end - 1];
        ASSERT_TRUE(carried) << "a frame read in silence at sample " << end;
        const std::size_t blockBegin = end - std::min<std::size_t>(block, end);
        if (blockBegin < a.settlesAt[end - 1]) return;
        EXPECT_NEAR(static_cast<double>(s.positionUs), *carried, frameLengthUs(rate) / 4) << "at sample " << end;
    };
    for (std::size_t i = 0; i < a.samples.size(); i += block) {
        const std::size_t n = std::min<std::size_t>(block, a.samples.size() - i);
        end = i + n;
        reader.write(a.samples.data() + i, n);
    }
    return read;
}

TEST(LtcReader, GeneratedTimecodeReadsBackAtItsPositionThroughDropoutsAndJumps) {
    struct Case {
        const char* what;
        FrameRate rate;
        std::vector<Piece> pieces;
        int leastRead; // frames read at least (a frame after each start is lost finding the level)
        std::size_t block = 256;
    };
    const Case cases[] = {
        {"25 fps", FrameRate::Fps25, {{Timecode{10, 0, 4, 20}, 75}}, 73},
        {"30 fps", FrameRate::Fps30, {{Timecode{10, 0, 4, 20}, 90}}, 88},
        {"25 fps in blocks of 4096", FrameRate::Fps25, {{Timecode{10, 0, 4, 20}, 75}}, 70, 4096},
        {"24 fps over an hour", FrameRate::Fps24, {{Timecode{0, 59, 59, 12}, 48}}, 46},
        {"29.97 drop-frame over a minute", FrameRate::Fps2997Drop, {{Timecode{0, 0, 59, 20}, 60}}, 58},
        {"25 fps, a dropout of half a second",
         FrameRate::Fps25,
         {{Timecode{10, 0, 0, 0}, 25}, {std::nullopt, 12}, {Timecode{10, 0, 1, 12}, 25}},
         46},
        {"30 fps, a jump back 20 s",
         FrameRate::Fps30,
         {{Timecode{10, 0, 30, 0}, 30}, {Timecode{10, 0, 10, 0}, 30}},
         57},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // At 29.97 the reader is told 30: the frames' own bit says drop-frame.
        const FrameRate told = c.rate == FrameRate::Fps2997Drop ? FrameRate::Fps30 : c.rate;
        EXPECT_GE(readAndCheck(make(c.rate, c.pieces), told, c.rate, c.block), c.leastRead);
    }
}

} // namespace
} // namespace brv::tc
