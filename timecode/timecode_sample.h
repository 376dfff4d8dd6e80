#pragma once

#include "timecode/timecode.h"

#include <cstdint>

namespace brv::tc {

// What a reader makes of what it heard: where the timecode is at the moment
// the last byte or sample of it arrived, in microseconds since 00:00:00:00.
// A parked sample is the sender saying where it stands (MIDI's full-frame
// message, sent when a desk locates or stops) rather than a running frame.
struct TimecodeSample {
    std::int64_t positionUs = 0;
    FrameRate rate = FrameRate::Fps25;
    bool parked = false;
};

} // namespace brv::tc
