#pragma once

#include "timecode/timecode_sample.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

struct LTCDecoder;

namespace brv::tc {

// Reads linear timecode from mono audio with libltc. LTC does not say its
// rate: frames are read at the rate given, and as 29.97 drop-frame when the
// frame's drop-frame bit is set at 30. Each frame read forwards is one
// sample, placed at the end of the block of audio it was read in: the
// frame's address plus one frame (it is read once its last bit has passed)
// plus the audio since. Frames played backwards, and addresses that do not
// exist at the rate, are left out.
class LtcReader {
public:
    LtcReader(double sampleRate, FrameRate rate);
    ~LtcReader();
    LtcReader(const LtcReader&) = delete;
    LtcReader& operator=(const LtcReader&) = delete;

    std::function<void(const TimecodeSample&)> OnSample;

    void write(const float* samples, std::size_t count);

private:
    struct FreeDecoder {
        void operator()(LTCDecoder* d) const;
    };
    std::unique_ptr<LTCDecoder, FreeDecoder> decoder_;
    double sampleRate_;
    FrameRate rate_;
    std::int64_t written_ = 0; // samples so far
    std::vector<float> scratch_;
};

} // namespace brv::tc
