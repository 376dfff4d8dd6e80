#include "device/virtual_event_loop.h"

#include <algorithm>

namespace brv {

class VirtualEventLoop::VirtualTimer final : public Timer {
public:
    VirtualTimer(VirtualEventLoop& loop, std::function<void()> onTick, std::uint64_t serial)
        : loop_(loop), onTick_(std::move(onTick)), serial_(serial) {}
    ~VirtualTimer() override {
        auto& t = loop_.timers_;
        t.erase(std::remove(t.begin(), t.end(), this), t.end());
    }

    void setInterval(int ms) override {
        interval_ = std::max(ms, 0);
        due_ = loop_.now_ + interval_;
    }
    int interval() const override { return interval_; }
    void setEnabled(bool enabled) override {
        if (enabled && !enabled_) due_ = loop_.now_ + interval_;
        enabled_ = enabled;
    }
    bool enabled() const override { return enabled_; }

    void fire() {
        // The next period counts from this firing unless the handler
        // restarts the timer itself.
        due_ = loop_.now_ + std::max(interval_, 1);
        if (onTick_) onTick_();
    }

    VirtualEventLoop& loop_;
    std::function<void()> onTick_;
    std::uint64_t serial_;
    int interval_ = 1;
    bool enabled_ = false;
    std::int64_t due_ = 0;
};

VirtualEventLoop::VirtualEventLoop() = default;
VirtualEventLoop::~VirtualEventLoop() = default;

std::unique_ptr<Timer> VirtualEventLoop::createTimer(std::function<void()> onTick) {
    auto timer = std::make_unique<VirtualTimer>(*this, std::move(onTick), nextSerial_++);
    timers_.push_back(timer.get());
    return timer;
}

void VirtualEventLoop::post(std::function<void()> fn) {
    std::lock_guard lock(postedMutex_);
    posted_.push_back(std::move(fn));
}

int VirtualEventLoop::runPosted() {
    int count = 0;
    for (;;) {
        std::function<void()> fn;
        {
            std::lock_guard lock(postedMutex_);
            if (posted_.empty()) return count;
            fn = std::move(posted_.front());
            posted_.pop_front();
        }
        fn();
        ++count;
    }
}

VirtualEventLoop::VirtualTimer* VirtualEventLoop::earliestDue(std::int64_t limit) const {
    VirtualTimer* best = nullptr;
    for (auto* t : timers_) {
        if (!t->enabled_ || t->due_ > limit) continue;
        if (!best || t->due_ < best->due_ || (t->due_ == best->due_ && t->serial_ < best->serial_)) best = t;
    }
    return best;
}

std::int64_t VirtualEventLoop::nextDue() const {
    std::int64_t best = -1;
    for (auto* t : timers_)
        if (t->enabled_ && (best < 0 || t->due_ < best)) best = t->due_;
    return best;
}

void VirtualEventLoop::advance(std::int64_t ms) {
    const std::int64_t end = now_ + std::max<std::int64_t>(ms, 0);
    runPosted();
    while (auto* t = earliestDue(end)) {
        now_ = std::max(now_, t->due_);
        t->fire();
        runPosted();
    }
    now_ = end;
}

} // namespace brv
