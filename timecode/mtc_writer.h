#pragma once

#include "timecode/timecode.h"

#include <array>
#include <cstdint>

namespace brv::tc {

// MIDI timecode as a sender writes it. An address goes out as eight quarter
// frames over two frames, piece 0 on the frame of the address itself, one
// every quarter of a frame; the full-frame message says where it stands.
std::array<std::uint8_t, 2> mtcQuarterFrame(const Timecode& t, FrameRate rate, int piece);
std::array<std::uint8_t, 10> mtcFullFrame(const Timecode& t, FrameRate rate);

} // namespace brv::tc
