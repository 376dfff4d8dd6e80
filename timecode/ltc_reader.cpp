#include "timecode/ltc_reader.h"

#include <ltc.h>

#include <algorithm>

namespace brv::tc {

namespace {

// libltc's queue of decoded frames: a block of audio never holds more.
constexpr int kQueueFrames = 32;
// libltc is fed in pieces of this size, so the queue cannot overflow.
constexpr std::size_t kChunk = 1024;

} // namespace

void LtcReader::FreeDecoder::operator()(LTCDecoder* d) const { ltc_decoder_free(d); }

LtcReader::LtcReader(double sampleRate, FrameRate rate)
    : decoder_(ltc_decoder_create(static_cast<int>(sampleRate / 25.0), kQueueFrames)), sampleRate_(sampleRate),
      rate_(rate) {}

LtcReader::~LtcReader() = default;

void LtcReader::write(const float* samples, std::size_t count) {
    if (!decoder_) return;
    const double samplesPerFrame = sampleRate_ * frameLengthUs(rate_) / 1e6;
    // Every sample is placed at the end of the whole block.
    const std::int64_t blockEnd = written_ + static_cast<std::int64_t>(count);
    for (std::size_t done = 0; done < count;) {
        const std::size_t n = std::min(kChunk, count - done);
        // libltc takes a writable buffer.
        scratch_.assign(samples + done, samples + done + n);
        ltc_decoder_write_float(decoder_.get(), scratch_.data(), n, written_);
        written_ += static_cast<std::int64_t>(n);
        done += n;
        LTCFrameExt frame;
        while (ltc_decoder_read(decoder_.get(), &frame)) {
            // A frame whose end was only seen when the signal came back
            // after a dropout is stale.
            // A frame whose end was only seen when the signal came back
            // after a dropout is stale.
            if (frame.reverse || static_cast<double>(frame.off_end - frame.off_start) > 1.5 * samplesPerFrame) continue;
            SMPTETimecode stime;
            ltc_frame_to_time(&stime, &frame.ltc, 0);
            const bool drop = frame.ltc.dfbit && nominalFps(rate_) == 30;
            const FrameRate rate = drop ? FrameRate::Fps2997Drop : rate_;
            const Timecode t{stime.hours, stime.mins, stime.secs, stime.frame};
            if (!isValid(t, rate) || !OnSample) continue;
            const double since = static_cast<double>(blockEnd - 1 - frame.off_end) / sampleRate_ * 1e6;
            const double us = static_cast<double>(toMicroseconds(t, rate)) + frameLengthUs(rate) + since;
            OnSample(TimecodeSample{static_cast<std::int64_t>(us + 0.5), rate, false});
        }
    }
}

} // namespace brv::tc
