#include "device/postponable_timer.h"

namespace brv {

PostponableTimer::PostponableTimer(EventLoop& loop, std::function<void()> onTick)
    : loop_(loop), onTick_(std::move(onTick)), timer_(loop.createTimer([this] { tick(); })) {
    timer_->setEnabled(false);
    timer_->setInterval(wait_);
}

void PostponableTimer::restart(int ms) {
    wait_ = ms;
    from_ = loop_.nowMs();
    shortened_ = false;
    timer_->setInterval(ms);
}

void PostponableTimer::postpone(int ms) {
    if (ms == wait_ && timer_->enabled()) from_ = loop_.nowMs();
    else restart(ms);
}

void PostponableTimer::setEnabled(bool enabled) {
    if (enabled && !timer_->enabled()) {
        from_ = loop_.nowMs();
        if (shortened_) timer_->setInterval(wait_);
        shortened_ = false;
    }
    timer_->setEnabled(enabled);
}

void PostponableTimer::tick() {
    const std::int64_t now = loop_.nowMs();
    const std::int64_t end = from_ + wait_;
    if (now < end) {
        timer_->setInterval(static_cast<int>(end - now));
        shortened_ = true;
        return;
    }
    // The next period counts from this tick unless the handler restarts.
    if (shortened_) timer_->setInterval(wait_);
    shortened_ = false;
    from_ = now;
    if (onTick_) onTick_();
}

} // namespace brv
