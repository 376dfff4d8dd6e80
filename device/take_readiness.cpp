#include "device/take_readiness.h"

#include <algorithm>
#include <limits>

namespace brv {

TakeReadiness::TakeReadiness(EventLoop& loop, std::function<void()> settled)
    : loop_(loop), settled_(std::move(settled)), timer_(loop.createTimer([this] { tick(); })) {}

TakeReadiness::~TakeReadiness() = default;

void TakeReadiness::previewChanged(int unit) {
    waits_[unit] = Wait{loop_.nowMs()};
    arm();
}

void TakeReadiness::takeAvailable(int unit, bool available) {
    const auto it = waits_.find(unit);
    if (it == waits_.end()) return;
    if (!available) {
        it->second.dropped = true;
        arm();
        return;
    }
    // A report that was on its way before the drop says nothing yet.
    if (!it->second.dropped) return;
    waits_.erase(it);
    arm();
    if (settled_) settled_();
}

void TakeReadiness::forget(int unit) {
    if (waits_.erase(unit) == 0) return;
    arm();
    if (settled_) settled_();
}

void TakeReadiness::tick() {
    const std::int64_t now = loop_.nowMs();
    bool ended = false;
    for (auto it = waits_.begin(); it != waits_.end();)
        if (!it->second.dropped && now - it->second.since >= kNoDropMs) {
            it = waits_.erase(it);
            ended = true;
        } else {
            ++it;
        }
    arm();
    if (ended && settled_) settled_();
}

// The timer runs to the next unit that may stop waiting for a drop.
void TakeReadiness::arm() {
    std::int64_t next = std::numeric_limits<std::int64_t>::max();
    for (const auto& [unit, wait] : waits_)
        if (!wait.dropped) next = std::min(next, wait.since + kNoDropMs);
    if (next == std::numeric_limits<std::int64_t>::max()) {
        timer_->setEnabled(false);
        return;
    }
    timer_->setInterval(static_cast<int>(std::max<std::int64_t>(1, next - loop_.nowMs())));
    timer_->setEnabled(true);
}

} // namespace brv
