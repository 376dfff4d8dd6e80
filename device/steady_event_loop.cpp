#include "device/steady_event_loop.h"

#include <algorithm>

namespace brv {

class SteadyEventLoop::SteadyTimer final : public Timer {
public:
    SteadyTimer(SteadyEventLoop& loop, std::function<void()> onTick, std::uint64_t serial)
        : loop_(loop), onTick_(std::move(onTick)), serial_(serial) {}
    ~SteadyTimer() override {
        auto& t = loop_.timers_;
        t.erase(std::remove(t.begin(), t.end(), this), t.end());
    }

    void setInterval(int ms) override {
        interval_ = std::max(ms, 0);
        due_ = Clock::now() + std::chrono::milliseconds(interval_);
    }
    int interval() const override { return interval_; }
    void setEnabled(bool enabled) override {
        if (enabled && !enabled_) due_ = Clock::now() + std::chrono::milliseconds(interval_);
        enabled_ = enabled;
    }
    bool enabled() const override { return enabled_; }

    void fire() {
        due_ = Clock::now() + std::chrono::milliseconds(std::max(interval_, 1));
        if (onTick_) onTick_();
    }

    SteadyEventLoop& loop_;
    std::function<void()> onTick_;
    std::uint64_t serial_;
    int interval_ = 1;
    bool enabled_ = false;
    Clock::time_point due_{};
};

SteadyEventLoop::SteadyEventLoop() = default;
SteadyEventLoop::~SteadyEventLoop() = default;

std::unique_ptr<Timer> SteadyEventLoop::createTimer(std::function<void()> onTick) {
    auto timer = std::make_unique<SteadyTimer>(*this, std::move(onTick), nextSerial_++);
    timers_.push_back(timer.get());
    return timer;
}

void SteadyEventLoop::post(std::function<void()> fn) {
    {
        std::lock_guard lock(mutex_);
        posted_.push_back(std::move(fn));
    }
    wake_.notify_one();
}

void SteadyEventLoop::quit() {
    {
        std::lock_guard lock(mutex_);
        quit_ = true;
    }
    wake_.notify_one();
}

bool SteadyEventLoop::step(Clock::time_point deadline) {
    std::function<void()> fn;
    {
        std::unique_lock lock(mutex_);
        if (posted_.empty()) {
            SteadyTimer* due = nullptr;
            for (auto* t : timers_)
                if (t->enabled_ && (!due || t->due_ < due->due_ || (t->due_ == due->due_ && t->serial_ < due->serial_)))
                    due = t;
            const auto now = Clock::now();
            if (due && due->due_ <= now) {
                lock.unlock();
                due->fire();
                return true;
            }
            const auto until = due ? std::min(deadline, due->due_) : deadline;
            if (quit_) return false;
            wake_.wait_until(lock, until, [this] { return !posted_.empty() || quit_; });
            if (posted_.empty()) return false;
        }
        fn = std::move(posted_.front());
        posted_.pop_front();
    }
    fn();
    return true;
}

void SteadyEventLoop::runFor(int ms) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(ms);
    while (Clock::now() < deadline) step(deadline);
}

bool SteadyEventLoop::runUntil(const std::function<bool()>& done, int timeoutMs) {
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (Clock::now() >= deadline) return done();
        step(deadline);
    }
    return true;
}

void SteadyEventLoop::run() {
    const auto far = Clock::now() + std::chrono::hours(24 * 365);
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (quit_) {
                quit_ = false; // the next run starts afresh
                return;
            }
        }
        step(far);
    }
}

} // namespace brv
