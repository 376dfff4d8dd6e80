#include "timecode/artnet_timecode.h"

#include <gtest/gtest.h>

#include <vector>

namespace brv::tc {
namespace {

std::vector<std::uint8_t> packet(const Timecode& t, FrameRate rate) {
    const auto p = artNetTimecodePacket(t, rate);
    return {p.begin(), p.end()};
}

TEST(ArtNetTimecode, ReadsTheTimecodePacketAtEachRate) {
    for (FrameRate rate : {FrameRate::Fps24, FrameRate::Fps25, FrameRate::Fps2997Drop, FrameRate::Fps30}) {
        SCOPED_TRACE(frameRateName(rate));
        const Timecode t{10, 0, 5, nominalFps(rate) - 1};
        const auto p = packet(t, rate);
        const auto read = readArtNetTimecode(p.data(), p.size());
        ASSERT_TRUE(read);
        EXPECT_EQ(read->time, t);
        EXPECT_EQ(read->rate, rate);
    }
}

TEST(ArtNetTimecode, RefusesEverythingThatIsNotAWellFormedTimecodePacket) {
    struct Case {
        const char* what;
        std::size_t at; // byte changed
        std::uint8_t value;
    };
    const Case cases[] = {
        {"another name", 0, 'a'},
        {"no NUL after the name", 7, ' '},
        {"another op code (ArtDmx)", 9, 0x50},
        {"op code high byte first", 8, 0x97},
        {"protocol older than 14", 11, 13},
        {"an unknown type", 18, 4},
        {"frames beyond the rate", 14, 25},
        {"seconds beyond 59", 15, 60},
        {"minutes beyond 59", 16, 60},
        {"hours beyond 23", 17, 24},
    };
    const auto good = packet(Timecode{1, 2, 3, 4}, FrameRate::Fps25);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        auto p = good;
        p[c.at] = c.value;
        EXPECT_FALSE(readArtNetTimecode(p.data(), p.size()));
    }
    // A frame that drop-frame leaves out.
    auto dropped = packet(Timecode{0, 1, 0, 0}, FrameRate::Fps2997Drop);
    EXPECT_FALSE(readArtNetTimecode(dropped.data(), dropped.size()));
    // Too short, and longer than any Art-Net packet.
    for (std::size_t size : {std::size_t{0}, kArtNetTimecodeSize - 1, kArtNetMaxSize + 1}) {
        auto p = good;
        p.resize(size);
        EXPECT_FALSE(readArtNetTimecode(p.data(), p.size())) << size;
    }
    EXPECT_FALSE(readArtNetTimecode(nullptr, kArtNetTimecodeSize));
    // A later protocol version and trailing bytes are still read.
    auto later = good;
    later[11] = 15;
    later.resize(40);
    EXPECT_TRUE(readArtNetTimecode(later.data(), later.size()));
}

} // namespace
} // namespace brv::tc
