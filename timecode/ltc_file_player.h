#pragma once

#include "device/event_loop.h"
#include "timecode/ltc_reader.h"
#include "timecode/wav_audio.h"

#include <cstdint>
#include <functional>
#include <memory>

namespace brv::tc {

// Plays the linear timecode of a WAV file at real time on the event loop,
// as if it came in on an audio input: every 10 ms the audio due since the
// start goes through an LtcReader, whose samples come out through OnSample.
// For rehearsals without a desk, and for tests.
class LtcFilePlayer {
public:
    static constexpr int kStepMs = 10;

    LtcFilePlayer(EventLoop& loop, WavAudio audio, FrameRate rate);
    ~LtcFilePlayer();
    LtcFilePlayer(const LtcFilePlayer&) = delete;
    LtcFilePlayer& operator=(const LtcFilePlayer&) = delete;

    std::function<void(const TimecodeSample&)> OnSample;
    std::function<void()> OnEnd; // the whole file was played

    void start();
    bool finished() const { return written_ >= audio_.samples.size(); }

private:
    EventLoop& loop_;
    WavAudio audio_;
    LtcReader reader_;
    std::unique_ptr<Timer> timer_;
    std::int64_t startMs_ = 0;
    std::size_t written_ = 0;

    void step();
};

} // namespace brv::tc
