#include "device/line_poller.h"

#include "device/realtime.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <map>
#include <stdexcept>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <unistd.h>

namespace brv {

namespace {

std::int64_t steadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

std::atomic<int> realtimePriority{0};
std::atomic<bool> tellRealtimeOutcome{false};
std::once_flag realtimeTold;

std::mutex registryMutex;
std::map<EventLoop*, std::weak_ptr<LinePoller>>& registry() {
    static std::map<EventLoop*, std::weak_ptr<LinePoller>> pollers;
    return pollers;
}

} // namespace

std::shared_ptr<LinePoller> LinePoller::of(EventLoop& loop) {
    std::lock_guard lock(registryMutex);
    auto& slot = registry()[&loop];
    if (auto p = slot.lock()) return p;
    auto p = std::make_shared<LinePoller>(loop);
    slot = p;
    return p;
}

void LinePoller::setRealtimePriority(int priority, bool tell) {
    realtimePriority.store(priority);
    tellRealtimeOutcome.store(tell);
}

LinePoller::LinePoller(EventLoop& loop) : loop_(loop) {
    epollFd_ = ::epoll_create1(EPOLL_CLOEXEC);
    wakeFd_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (epollFd_ < 0 || wakeFd_ < 0) {
        if (epollFd_ >= 0) ::close(epollFd_);
        if (wakeFd_ >= 0) ::close(wakeFd_);
        throw std::runtime_error("cannot make the line poller");
    }
    epoll_event ev{};
    ev.events = EPOLLIN;
    ev.data.u64 = 0; // the wake-up
    ::epoll_ctl(epollFd_, EPOLL_CTL_ADD, wakeFd_, &ev);
    thread_ = std::thread([this] { run(); });
}

LinePoller::~LinePoller() {
    {
        std::lock_guard lock(entriesMutex_);
        stop_ = true;
    }
    wake();
    thread_.join();
    ::close(epollFd_);
    ::close(wakeFd_);
    std::lock_guard lock(registryMutex);
    auto& pollers = registry();
    // A later poller of the same loop may have taken the slot already.
    if (auto it = pollers.find(&loop_); it != pollers.end() && it->second.expired()) pollers.erase(it);
}

void LinePoller::add(std::shared_ptr<PolledLine> line, int fd) {
    {
        std::lock_guard lock(entriesMutex_);
        entries_.emplace(nextId_++, Entry{std::move(line), fd});
    }
    wake();
}

void LinePoller::remove(const PolledLine* line) {
    std::lock_guard lock(entriesMutex_);
    for (auto it = entries_.begin(); it != entries_.end(); ++it) {
        if (it->second.line.get() != line) continue;
        if (it->second.registered) ::epoll_ctl(epollFd_, EPOLL_CTL_DEL, it->second.fd, nullptr);
        entries_.erase(it);
        return;
    }
}

void LinePoller::wake() {
    const std::uint64_t one = 1;
    // A full counter already wakes the thread; nothing to do on failure.
    [[maybe_unused]] const auto n = ::write(wakeFd_, &one, sizeof one);
}

void LinePoller::Mailbox::run() {
    std::vector<std::shared_ptr<PolledLine>> ready;
    {
        std::lock_guard lock(mutex);
        ready.swap(lines);
        posted = false;
    }
    for (const auto& line : ready) line->dispatch();
}

std::int64_t LinePoller::refresh(std::int64_t nowMs) {
    std::int64_t due = -1;
    for (auto& [id, e] : entries_) {
        const PolledLine::Wait w = e.line->wait(nowMs);
        e.dueMs = w.dueMs;
        if (w.dueMs >= 0 && (due < 0 || w.dueMs < due)) due = w.dueMs;
        // A descriptor waited for with nothing asked still reports hang-ups
        // (level-triggered, for ever): out of the set it waits for nothing.
        if (w.events == e.registered) continue;
        epoll_event ev{};
        ev.events = w.events;
        ev.data.u64 = id;
        const int op = !e.registered ? EPOLL_CTL_ADD : w.events ? EPOLL_CTL_MOD : EPOLL_CTL_DEL;
        if (::epoll_ctl(epollFd_, op, e.fd, &ev) == 0 || op == EPOLL_CTL_DEL) e.registered = w.events;
    }
    return due;
}

void LinePoller::handOver(std::int64_t nowMs, std::int64_t& dueMs) {
    {
        std::lock_guard lock(mailbox_->mutex);
        if (mailbox_->posted || mailbox_->lines.empty()) return;
        const std::int64_t beat = nowMs / kBeatMs;
        if (beat == lastPostBeat_) {
            // One hand-over per beat: the rest goes with the next one.
            const std::int64_t next = (beat + 1) * kBeatMs;
            if (dueMs < 0 || next < dueMs) dueMs = next;
            return;
        }
        lastPostBeat_ = beat;
        mailbox_->posted = true;
    }
    loop_.post([mailbox = mailbox_] { mailbox->run(); });
}

void LinePoller::run() {
    if (const int priority = realtimePriority.load(); priority > 0) {
        const std::string outcome = requestRealtimeThread(priority);
        if (tellRealtimeOutcome.load())
            std::call_once(realtimeTold, [&] { tellRealtime("line thread", priority, outcome); });
    }
    std::array<epoll_event, 32> events{};
    std::vector<std::shared_ptr<PolledLine>> ready;
    std::int64_t dueMs = -1;
    for (;;) {
        int timeout = -1;
        if (dueMs >= 0) timeout = static_cast<int>(std::max<std::int64_t>(0, dueMs - steadyMs()));
        const int n = ::epoll_wait(epollFd_, events.data(), static_cast<int>(events.size()), timeout);
        if (n < 0 && errno != EINTR) std::this_thread::sleep_for(std::chrono::milliseconds(10));

        std::lock_guard lock(entriesMutex_);
        if (stop_) return;
        const std::int64_t now = steadyMs();
        ready.clear();
        for (int i = 0; i < n; ++i) {
            const std::uint64_t id = events[static_cast<std::size_t>(i)].data.u64;
            if (id == 0) {
                std::uint64_t v = 0;
                [[maybe_unused]] const auto got = ::read(wakeFd_, &v, sizeof v);
                continue;
            }
            // A line removed since the wait is gone from the table.
            const auto it = entries_.find(id);
            if (it == entries_.end()) continue;
            Entry& e = it->second;
            if (e.line->service(events[static_cast<std::size_t>(i)].events, now)) ready.push_back(e.line);
            e.dueMs = -1; // served: asked again below
        }
        for (auto& [id, e] : entries_)
            if (e.dueMs >= 0 && e.dueMs <= now && e.line->service(0, now)) ready.push_back(e.line);
        if (!ready.empty()) {
            std::lock_guard box(mailbox_->mutex);
            for (auto& line : ready)
                if (std::find(mailbox_->lines.begin(), mailbox_->lines.end(), line) == mailbox_->lines.end())
                    mailbox_->lines.push_back(std::move(line));
        }
        dueMs = refresh(now);
        handOver(now, dueMs);
    }
}

} // namespace brv
