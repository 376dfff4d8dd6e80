#include "sequencing/player/play_clock.h"

#include <algorithm>
#include <limits>

namespace brv {

TPlayClock::TPlayClock(EventLoop& loop, std::function<void()> onTick)
    : loop_(loop), onTick_(std::move(onTick)), timer_(loop.createTimer([this] { fire(); })) {}

TPlayClock::~TPlayClock() = default;

void TPlayClock::start(int firstDelayMs) {
    ++generation_;
    running_ = true;
    startMs_ = loop_.nowMs() + std::max(firstDelayMs, 0);
    tick_ = -1;
    late_ = 0;
    givenUp_ = 0;
    armFor(0);
    timer_->setEnabled(true);
}

void TPlayClock::stop() {
    ++generation_;
    running_ = false;
    timer_->setEnabled(false);
}

void TPlayClock::armFor(std::int64_t tick) {
    const std::int64_t wait =
        std::clamp<std::int64_t>(startMs_ + tick * kTickMs - loop_.nowMs(), 0, std::numeric_limits<int>::max());
    timer_->setInterval(static_cast<int>(wait));
}

void TPlayClock::fire() {
    const std::uint64_t generation = generation_;
    ++tick_;
    late_ = std::max<std::int64_t>(0, loop_.nowMs() - deadlineMs());
    if (late_ > std::int64_t{kMaxCatchUpTicks} * kTickMs) {
        // Too far behind to catch up: the stall counts as a pause, and this
        // tick is on time on the shifted count.
        givenUp_ += late_;
        startMs_ += late_;
        late_ = 0;
    }
    if (onTick_) onTick_();
    // The handler may have stopped or restarted the clock.
    if (generation != generation_ || !running_) return;
    armFor(tick_ + 1);
}

} // namespace brv
