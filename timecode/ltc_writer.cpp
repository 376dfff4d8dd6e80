/*
 * Keeps a libltc encoder on one address at a time and turns the frame it encodes into float
 * samples. The constructor and locate() set the address; writeFrame() encodes it, then steps to
 * the next. If no encoder could be created, both methods do nothing and no audio is appended.
 */
#include "timecode/ltc_writer.h"

#include <ltc.h>

namespace brv::tc {

namespace {

LTC_TV_STANDARD standardOf(FrameRate rate) {
    switch (rate) {
    case FrameRate::Fps24: return LTC_TV_FILM_24;
    case FrameRate::Fps25: return LTC_TV_625_50;
    case FrameRate::Fps2997Drop:
    case FrameRate::Fps30: break;
    }
    return LTC_TV_525_60;
}

double fpsOf(FrameRate rate) { return 1e6 / frameLengthUs(rate); }

} // namespace

void LtcWriter::FreeEncoder::operator()(LTCEncoder* e) const { ltc_encoder_free(e); }

LtcWriter::LtcWriter(double sampleRate, FrameRate rate, const Timecode& first)
    : encoder_(ltc_encoder_create(sampleRate, fpsOf(rate), standardOf(rate), 0)), rate_(rate) {
    locate(first);
}

LtcWriter::~LtcWriter() = default;

void LtcWriter::locate(const Timecode& t) {
    if (!encoder_) return;
    SMPTETimecode stime{};
    stime.hours = static_cast<unsigned char>(t.hours);
    stime.mins = static_cast<unsigned char>(t.minutes);
    stime.secs = static_cast<unsigned char>(t.seconds);
    stime.frame = static_cast<unsigned char>(t.frames);
    ltc_encoder_set_timecode(encoder_.get(), &stime);
    // SMPTETimecode has no drop-frame flag, so the bit is set in the frame itself, once the
    // address is in it.
    LTCFrame frame;
    ltc_encoder_get_frame(encoder_.get(), &frame);
    frame.dfbit = rate_ == FrameRate::Fps2997Drop ? 1 : 0;
    ltc_encoder_set_frame(encoder_.get(), &frame);
}

void LtcWriter::writeFrame(std::vector<float>& out) {
    if (!encoder_) return;
    ltc_encoder_encode_frame(encoder_.get());
    ltcsnd_sample_t* buffer = nullptr;
    const int n = ltc_encoder_get_bufferptr(encoder_.get(), &buffer, 1);
    // Samples are unsigned bytes around 128: 128 becomes 0 and 0 becomes -0.5.
    for (int i = 0; i < n; ++i) out.push_back((static_cast<float>(buffer[i]) - 128.0f) / 256.0f);
    ltc_encoder_inc_timecode(encoder_.get());
}

} // namespace brv::tc
