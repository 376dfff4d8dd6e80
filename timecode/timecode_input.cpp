/*
 * Turns three kinds of incoming timecode into samples for one chase clock, each passed on with its
 * age. The MIDI and audio readers report through a callback that carries no arrival time, so atUs_
 * has to be set before a reader is given its input.
 */
#include "timecode/timecode_input.h"

#include "timecode/artnet_timecode.h"

namespace brv::tc {

TimecodeInput::TimecodeInput(EventLoop& loop, ChaseClock& clock, FrameRate ltcRate)
    : loop_(loop), clock_(clock), ltcRate_(ltcRate) {
    mtc_.OnSample = [this](const TimecodeSample& s) { feed(s); };
}

TimecodeInput::~TimecodeInput() = default;

// At 5000 ms on the loop's clock, input stamped 4990000 us is 10000 us old.
void TimecodeInput::feed(const TimecodeSample& s) { clock_.feed(s, loop_.nowMs() * 1000 - atUs_); }

void TimecodeInput::midi(const std::uint8_t* bytes, std::size_t size, std::int64_t atUs) {
    atUs_ = atUs;
    mtc_.feed(bytes, size);
}

void TimecodeInput::audio(const float* samples, std::size_t count, double sampleRate, std::int64_t endUs) {
    // A change of sample rate replaces the reader, and with it any partly read frame.
    if (!ltc_ || sampleRate != ltcSampleRate_) {
        ltc_ = std::make_unique<LtcReader>(sampleRate, ltcRate_);
        ltc_->OnSample = [this](const TimecodeSample& s) { feed(s); };
        ltcSampleRate_ = sampleRate;
    }
    atUs_ = endUs;
    ltc_->write(samples, count);
}

void TimecodeInput::artNet(const std::uint8_t* datagram, std::size_t size, std::int64_t atUs) {
    const auto read = readArtNetTimecode(datagram, size);
    if (!read) return;
    atUs_ = atUs;
    // A packet goes out as its frame begins.
    feed(TimecodeSample{toMicroseconds(read->time, read->rate), read->rate, false});
}

} // namespace brv::tc
