#pragma once

#include "timecode/timecode.h"

#include <cstddef>
#include <memory>
#include <vector>

struct LTCEncoder;

namespace brv::tc {

// Writes linear timecode as mono audio with libltc, one frame at a time
// from a starting address: the generators of rehearsal files, the JACK
// generator of the tests and timecode out.
class LtcWriter {
public:
    LtcWriter(double sampleRate, FrameRate rate, const Timecode& first);
    ~LtcWriter();
    LtcWriter(const LtcWriter&) = delete;
    LtcWriter& operator=(const LtcWriter&) = delete;

    // Appends the audio of the current frame (about sampleRate / fps
    // samples, from -0.5 to 0.5) and moves on to the next frame.
    void writeFrame(std::vector<float>& out);
    // Goes to another address; the next frame written is that one.
    void locate(const Timecode& t);

private:
    struct FreeEncoder {
        void operator()(LTCEncoder* e) const;
    };
    std::unique_ptr<LTCEncoder, FreeEncoder> encoder_;
    FrameRate rate_;
};

} // namespace brv::tc
