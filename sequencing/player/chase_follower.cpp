#include "sequencing/player/chase_follower.h"

#include <algorithm>
#include <cmath>

namespace brv {

namespace {

std::int64_t floorDiv(std::int64_t a, std::int64_t b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }

} // namespace

TChaseFollower::TChaseFollower(EventLoop& loop, TSequencePlayer& player, tc::ChaseClock& clock)
    : player_(player), clock_(clock), timer_(loop.createTimer([this] { follow(); })) {
    clock_.OnState = [this](tc::ChaseClock::State s) { clockState(s); };
    clock_.OnLocate = [this](std::int64_t, std::int64_t) { locate(); };
}

TChaseFollower::~TChaseFollower() {
    clock_.OnState = nullptr;
    clock_.OnLocate = nullptr;
    player_.setChasing(false);
}

void TChaseFollower::setStartUs(std::int64_t us) {
    startUs_ = us;
    if (enabled_) follow();
}

std::int64_t TChaseFollower::startUs() const {
    if (startOf && player_.sequence())
        if (const auto own = startOf(*player_.sequence())) return *own;
    return startUs_;
}

void TChaseFollower::setEnabled(bool on) {
    enabled_ = on;
    relocate_ = true;
    player_.setChasing(on);
    timer_->setEnabled(false);
    if (on) follow();
}

void TChaseFollower::clockState(tc::ChaseClock::State s) {
    if (enabled_) {
        if (s == tc::ChaseClock::State::Freewheeling && player_.playing()) report(Event::Freewheel);
        if (clock_.runs()) follow();
        else pause();
    }
    if (OnClockState) OnClockState(s);
}

void TChaseFollower::locate() {
    if (!enabled_ || !player_.sequence()) return;
    report(Event::Locate);
    // The next follow relocates the player to where the timecode now is.
    relocate_ = true;
    if (clock_.runs()) follow();
    else player_.relocate(std::max<std::int64_t>(0, floorDiv(*clock_.positionUs() - startUs(), kTickUs)));
}

void TChaseFollower::pause() {
    timer_->setEnabled(false);
    if (!player_.playing()) return;
    player_.chasePause();
    report(Event::Pause);
}

void TChaseFollower::follow() {
    timer_->setEnabled(false);
    if (!enabled_ || !player_.sequence() || !clock_.runs()) return;
    const std::int64_t rel = *clock_.positionUs() - startUs();
    const std::int64_t tick = floorDiv(rel, kTickUs);
    if (tick < 0 || (tick > player_.endTick() && !player_.playing())) {
        // Outside the sequence: nothing plays; the units wait at its start.
        pause();
        if (relocate_ || player_.playTime() != 0) player_.relocate(0);
        relocate_ = false;
        nextTick_ = 0;
        if (tick < 0) {
            timer_->setInterval(static_cast<int>(std::min<std::int64_t>((-rel + 999) / 1000, 1000)));
            timer_->setEnabled(true);
        }
        return;
    }
    // Frames arrive unevenly, so the timecode may step back a little behind
    // a tick already run: that tick is not run again and nothing relocates;
    // the next one waits for the timecode. Only a locate goes back.
    const bool resuming = !player_.playing();
    if (resuming || relocate_ || tick - nextTick_ >= kMaxCatchUpTicks) {
        if (relocate_ || tick != player_.playTime()) player_.relocate(tick);
        relocate_ = false;
        nextTick_ = tick;
        if (resuming) report(Event::Resume);
    }
    for (; nextTick_ <= tick && player_.chasing() && player_.sequence(); ++nextTick_) {
        lateMs_ = (rel - nextTick_ * kTickUs) / 1000;
        player_.chaseTick(nextTick_);
        // The end of the sequence loads what follows: start again from it.
        if (!player_.playing()) {
            nextTick_ = 0;
            return follow();
        }
    }
    // The next tick is due when the timecode gets there.
    const std::int64_t waitUs = nextTick_ * kTickUs - (*clock_.positionUs() - startUs());
    timer_->setInterval(static_cast<int>(std::max<std::int64_t>(0, (waitUs + 999) / 1000)));
    timer_->setEnabled(true);
}

void TChaseFollower::report(Event e) {
    if (OnEvent) OnEvent(e, clock_.positionUs().value_or(0));
}

} // namespace brv
