#pragma once

#include "timecode/chase_clock.h"
#include "timecode/ltc_reader.h"
#include "timecode/mtc_reader.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace brv::tc {

// Where timecode comes in: MIDI bytes, audio, Art-Net datagrams, each with
// the moment it arrived (microseconds on the event loop's clock), read by
// its reader and fed to the chase clock with its age, so that a block of
// audio or a MIDI event handed over late still places the timecode right.
// On the event loop's thread.
class TimecodeInput {
public:
    TimecodeInput(EventLoop& loop, ChaseClock& clock, FrameRate ltcRate);
    ~TimecodeInput();

    void midi(const std::uint8_t* bytes, std::size_t size, std::int64_t atUs);
    // A block of audio whose last sample arrived at endUs.
    void audio(const float* samples, std::size_t count, double sampleRate, std::int64_t endUs);
    void artNet(const std::uint8_t* datagram, std::size_t size, std::int64_t atUs);

private:
    EventLoop& loop_;
    ChaseClock& clock_;
    FrameRate ltcRate_;
    MtcReader mtc_;
    std::unique_ptr<LtcReader> ltc_;
    double ltcSampleRate_ = 0;
    std::int64_t atUs_ = 0; // of what is being read

    void feed(const TimecodeSample& s);
};

} // namespace brv::tc
