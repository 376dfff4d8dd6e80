#pragma once

#include "timecode/timecode.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace brv::tc {

// Art-Net's timecode packet (OpTimeCode, UDP port 6454): "Art-Net" NUL, the
// op code 0x9700 low byte first, protocol version 14, two filler bytes, then
// frames, seconds, minutes, hours and the type (0 film 24, 1 EBU 25,
// 2 drop-frame 29.97, 3 SMPTE 30). Only this packet is read; every other
// datagram, and one whose address does not exist at its rate, is nothing.
struct ArtNetTimecode {
    Timecode time;
    FrameRate rate = FrameRate::Fps25;
};

constexpr std::uint16_t kArtNetPort = 6454;
constexpr std::size_t kArtNetTimecodeSize = 19;
// The largest Art-Net packet; a longer datagram is not Art-Net.
constexpr std::size_t kArtNetMaxSize = 530;

std::optional<ArtNetTimecode> readArtNetTimecode(const std::uint8_t* data, std::size_t size);
std::array<std::uint8_t, kArtNetTimecodeSize> artNetTimecodePacket(const Timecode& t, FrameRate rate);

} // namespace brv::tc
