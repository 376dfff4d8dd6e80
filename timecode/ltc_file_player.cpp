/*
 * Feeds a reader the audio that the elapsed loop time calls for, one timer step at a time, until
 * all samples are written.
 */
#include "timecode/ltc_file_player.h"

#include <algorithm>

namespace brv::tc {

LtcFilePlayer::LtcFilePlayer(EventLoop& loop, WavAudio audio, FrameRate rate)
    : loop_(loop), audio_(std::move(audio)), reader_(audio_.sampleRate, rate),
      timer_(loop.createTimer([this] { step(); })) {
    reader_.OnSample = [this](const TimecodeSample& s) {
        if (OnSample) OnSample(s);
    };
    timer_->setInterval(kStepMs);
}

LtcFilePlayer::~LtcFilePlayer() = default;

void LtcFilePlayer::start() {
    startMs_ = loop_.nowMs();
    written_ = 0;
    timer_->setEnabled(true);
}

void LtcFilePlayer::step() {
    // Counted from the start, not per step, so a late step catches up: 25 ms at 48000 Hz makes
    // 1200 samples due.
    const auto due = std::min<std::size_t>(
        audio_.samples.size(),
        static_cast<std::size_t>(static_cast<double>(loop_.nowMs() - startMs_) * audio_.sampleRate / 1000.0));
    if (due > written_) reader_.write(audio_.samples.data() + written_, due - written_);
    written_ = std::max(written_, due);
    if (!finished()) return;
    // Off before OnEnd, so that a start() from the handler stays in force.
    timer_->setEnabled(false);
    if (OnEnd) OnEnd();
}

} // namespace brv::tc
