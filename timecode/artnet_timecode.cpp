/*
 * Converts between an Art-Net timecode datagram and an address with its rate. Reading checks
 * length and header before the address, and refuses one that isValid() rejects at that rate.
 * Writing puts the same fields at the same offsets without checking them, so a valid address reads
 * back as it was.
 */
#include "timecode/artnet_timecode.h"

#include <algorithm>
#include <cstring>

namespace brv::tc {

namespace {

constexpr std::uint8_t kId[8] = {'A', 'r', 't', '-', 'N', 'e', 't', 0};
constexpr std::uint8_t kOpLow = 0x00, kOpHigh = 0x97;
constexpr std::uint8_t kVersion = 14;
// The index in this table is the type byte, for reading and writing alike, so the order is fixed.
constexpr std::array<FrameRate, 4> kTypes = {FrameRate::Fps24, FrameRate::Fps25, FrameRate::Fps2997Drop,
                                             FrameRate::Fps30};

} // namespace

std::optional<ArtNetTimecode> readArtNetTimecode(const std::uint8_t* data, std::size_t size) {
    // The length test must come first: the lines below read as far as data[18]. Bytes after that
    // are ignored.
    if (!data || size < kArtNetTimecodeSize || size > kArtNetMaxSize) return std::nullopt;
    if (std::memcmp(data, kId, sizeof kId) != 0 || data[8] != kOpLow || data[9] != kOpHigh) return std::nullopt;
    // Version 14 or later: the field grows with the protocol, never shrinks.
    if (data[10] != 0 || data[11] < kVersion) return std::nullopt;
    if (data[18] >= kTypes.size()) return std::nullopt;
    ArtNetTimecode out;
    out.rate = kTypes[data[18]];
    out.time = Timecode{data[17], data[16], data[15], data[14]};
    if (!isValid(out.time, out.rate)) return std::nullopt;
    return out;
}

std::array<std::uint8_t, kArtNetTimecodeSize> artNetTimecodePacket(const Timecode& t, FrameRate rate) {
    std::array<std::uint8_t, kArtNetTimecodeSize> p{};
    std::copy(std::begin(kId), std::end(kId), p.begin());
    p[8] = kOpLow;
    p[9] = kOpHigh;
    p[11] = kVersion;
    p[14] = static_cast<std::uint8_t>(t.frames);
    p[15] = static_cast<std::uint8_t>(t.seconds);
    p[16] = static_cast<std::uint8_t>(t.minutes);
    p[17] = static_cast<std::uint8_t>(t.hours);
    p[18] = static_cast<std::uint8_t>(std::find(kTypes.begin(), kTypes.end(), rate) - kTypes.begin());
    return p;
}

} // namespace brv::tc
