/*
 * Extrapolates a position from the latest sample and notices when samples stop coming. While it
 * runs, the position is the anchor plus the loop time since the anchor was set; otherwise it is
 * the anchor itself. Each running sample moves the anchor and rearms one timer, whose first firing
 * begins the freewheel and whose second ends it.
 */
#include "timecode/chase_clock.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace brv::tc {

ChaseClock::ChaseClock(EventLoop& loop, int freewheelFrames)
    : loop_(loop), freewheelFrames_(std::max(freewheelFrames, kOverdueFrames)),
      watch_(loop.createTimer([this] { watchFired(); })) {}

ChaseClock::~ChaseClock() = default;

std::int64_t ChaseClock::nowUs() const { return loop_.nowMs() * 1000; }

std::optional<std::int64_t> ChaseClock::positionUs() const {
    if (state_ == State::NoSignal) return std::nullopt;
    if (!runs()) return anchorUs_;
    return anchorUs_ + (nowUs() - anchorAtUs_);
}

void ChaseClock::feed(const TimecodeSample& sample, std::int64_t ageUs) {
    const std::int64_t now = nowUs();
    const std::int64_t at = sample.positionUs + std::max<std::int64_t>(ageUs, 0);
    // Taken before the anchor moves, as a locate is measured against where the old anchor had got
    // to.
    const auto was = positionUs();
    rate_ = sample.rate;
    anchorUs_ = at;
    anchorAtUs_ = now;
    lastSampleAtUs_ = now;
    if (was && std::llabs(at - *was) > kLocateUs && OnLocate) OnLocate(*was, at);
    if (sample.parked) {
        watch_->setEnabled(false);
        setState(State::Stopped);
        return;
    }
    setState(State::Running);
    armWatch();
}

void ChaseClock::reset() {
    watch_->setEnabled(false);
    setState(State::NoSignal);
}

void ChaseClock::armWatch() {
    // Due when the sample after the next is overdue, or, freewheeling, at
    // the end of the freewheel.
    const int frames = state_ == State::Freewheeling ? freewheelFrames_ : kOverdueFrames;
    // Both waits count from the last sample: at Fps25 the first ends after 80 ms, the second at
    // 400 ms with the default 10 frames, so 320 ms later.
    const double dueUs = static_cast<double>(lastSampleAtUs_) + frames * frameLengthUs(rate_);
    const auto waitMs = static_cast<int>(std::ceil((dueUs - static_cast<double>(nowUs())) / 1000.0));
    watch_->setInterval(std::max(waitMs, 0));
    watch_->setEnabled(true);
}

void ChaseClock::watchFired() {
    if (state_ == State::Running) {
        setState(State::Freewheeling);
        armWatch();
        return;
    }
    watch_->setEnabled(false);
    if (state_ != State::Freewheeling) return;
    // Read while still freewheeling: once stopped, positionUs() would return the old anchor.
    anchorUs_ = *positionUs();
    anchorAtUs_ = nowUs();
    setState(State::Stopped);
}

void ChaseClock::setState(State s) {
    if (s == state_) return;
    state_ = s;
    if (OnState) OnState(s);
}

} // namespace brv::tc
