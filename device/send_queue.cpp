#include "device/send_queue.h"

#include <algorithm>

namespace brv {

namespace {
constexpr std::int64_t kUsPerByte = 1'000'000 / SendQueue::kLineBytesPerSecond;
} // namespace

SendQueue::SendQueue(EventLoop& loop, std::function<void(std::string_view)> write,
                     std::function<void(int reg)> released)
    : loop_(loop), write_(std::move(write)), released_(std::move(released)),
      timer_(loop.createTimer([this] { pump(); })) {}

SendQueue::~SendQueue() = default;

void SendQueue::send(std::string bytes, int reg, Order order) {
    if (bytes.empty()) return;
    if (order == Order::Merges && merge(bytes, reg)) return;
    if (waitingBytes_ + bytes.size() > kMaxWaitingBytes) {
        droppedBytes_ += bytes.size();
        return;
    }
    waitingBytes_ += bytes.size();
    waiting_.push_back({reg, order, std::move(bytes)});
    pump();
}

bool SendQueue::merge(const std::string& bytes, int reg) {
    for (auto it = waiting_.rbegin(); it != waiting_.rend(); ++it) {
        if (it->order == Order::Kept) return false;
        if (it->reg == reg) {
            waitingBytes_ = waitingBytes_ - it->bytes.size() + bytes.size();
            it->bytes = bytes;
            return true;
        }
    }
    return false;
}

void SendQueue::clear() {
    waiting_.clear();
    waitingBytes_ = 0;
    lineFreeAtUs_ = 0;
    timer_->setEnabled(false);
}

std::int64_t SendQueue::delayMs() const {
    const std::int64_t nowUs = loop_.nowMs() * 1000;
    const std::int64_t busyUs = std::max<std::int64_t>(0, lineFreeAtUs_ - nowUs);
    return (busyUs + static_cast<std::int64_t>(waitingBytes_) * kUsPerByte) / 1000;
}

void SendQueue::pump() {
    const std::int64_t nowUs = loop_.nowMs() * 1000;
    while (!waiting_.empty() && lineFreeAtUs_ - nowUs <= kLeadMs * 1000) {
        Entry entry = std::move(waiting_.front());
        waiting_.pop_front();
        waitingBytes_ -= entry.bytes.size();
        lineFreeAtUs_ = std::max(lineFreeAtUs_, nowUs) + static_cast<std::int64_t>(entry.bytes.size()) * kUsPerByte;
        // Either callback may clear the queue (a port that closes on write).
        write_(entry.bytes);
        if (released_) released_(entry.reg);
    }
    if (waiting_.empty()) {
        timer_->setEnabled(false);
        return;
    }
    const std::int64_t waitUs = lineFreeAtUs_ - nowUs - kLeadMs * 1000;
    timer_->setInterval(static_cast<int>(std::max<std::int64_t>(1, (waitUs + 999) / 1000)));
    timer_->setEnabled(true);
}

} // namespace brv
