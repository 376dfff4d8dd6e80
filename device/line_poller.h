#pragma once

#include "device/event_loop.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <vector>

namespace brv {

// The one thread that waits on every open line of an event loop, local
// serial ports and network lines alike, with epoll. What the lines read is
// handed to the user-interface thread in one post for all of them, at most
// one per beat: the first arrival after a quiet beat goes at once, and what
// comes while lines are busy waits for the next beat. The thread never
// waits for the user-interface thread.
//
// A line is a PolledLine: the poller asks it what to wait for, lets it read
// and write when its descriptor is ready or its own due time has come, and
// calls its dispatch() on the user-interface thread when it said it had
// something to hand over.
class PolledLine {
public:
    virtual ~PolledLine() = default;

    struct Wait {
        std::uint32_t events = 0; // EPOLLIN / EPOLLOUT; 0 waits for nothing on the descriptor
        std::int64_t dueMs = -1;  // steady-clock ms when the line wants service anyway; -1 never
    };

    // Poller thread: what the line waits for now.
    virtual Wait wait(std::int64_t nowMs) = 0;
    // Poller thread: the descriptor's ready events, or 0 at the due time.
    // True when the line has something for the user-interface thread.
    virtual bool service(std::uint32_t events, std::int64_t nowMs) = 0;
    // User-interface thread: hands over what the line gathered. May run
    // after the line was removed; the line then ignores it.
    virtual void dispatch() = 0;
};

class LinePoller {
public:
    static constexpr int kBeatMs = 20;

    // The poller of loop, made on first use; it ends with its last holder.
    static std::shared_ptr<LinePoller> of(EventLoop& loop);

    // The priority (SCHED_FIFO) that line threads ask for when they start;
    // 0, the default, asks for nothing. With tell, the first one to ask
    // says on standard error what came of it.
    static void setRealtimePriority(int priority, bool tell);

    explicit LinePoller(EventLoop& loop);
    ~LinePoller();
    LinePoller(const LinePoller&) = delete;
    LinePoller& operator=(const LinePoller&) = delete;

    // Any thread. The descriptor stays the line's; it must stay open until
    // remove() has returned.
    void add(std::shared_ptr<PolledLine> line, int fd);
    // When this returns, the poller thread no longer touches the line or its
    // descriptor. Not from the poller thread.
    void remove(const PolledLine* line);
    // Has the poller ask every line again what it waits for (bytes queued to
    // send, room again in a full buffer, a stop). Any thread.
    void wake();

private:
    struct Entry {
        std::shared_ptr<PolledLine> line;
        int fd = -1;
        std::uint32_t registered = 0; // events in the epoll set; 0 when not in it
        std::int64_t dueMs = -1;
    };
    // What the posted hand-over shares with the poller: it may run after the
    // poller has gone.
    struct Mailbox {
        std::mutex mutex;
        std::vector<std::shared_ptr<PolledLine>> lines;
        bool posted = false;
        void run();
    };

    void run();
    // Under entriesMutex_: brings the epoll set up to date and returns the
    // earliest due time of any line.
    std::int64_t refresh(std::int64_t nowMs);
    void handOver(std::int64_t nowMs, std::int64_t& dueMs);

    EventLoop& loop_;
    int epollFd_ = -1;
    int wakeFd_ = -1;
    std::mutex entriesMutex_; // held by the thread while it serves lines
    std::unordered_map<std::uint64_t, Entry> entries_;
    std::uint64_t nextId_ = 1;
    bool stop_ = false;
    std::shared_ptr<Mailbox> mailbox_ = std::make_shared<Mailbox>();
    std::int64_t lastPostBeat_ = -1;
    std::thread thread_;
};

} // namespace brv
