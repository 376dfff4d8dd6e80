#pragma once

#include "device/event_loop.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace brv {

// What a unit link has for its port to send, paced at the line's rate.
//
// A unit's line carries 960 bytes per second. The queue hands the port a
// command only when the line is about to be free (at most kLeadMs of bytes
// ahead of the wire), so that what has not left yet can still be merged and
// the time a new command would take to leave is known:
//
// - a write of a register whose value simply replaces the last one (a
//   preview input, the T-bar, a bar, a combo) merges into a write of the same
//   register that has not left yet, as long as no ordered command stands
//   between them: the last value wins, in the earlier write's place;
// - every other command (CUT, TAKE, a freeze, an effect number, the input
//   address of the per-input registers, a query, "#", "*") keeps its place.
//
// Nothing is held back while the line is free: an idle link sends at once.
class SendQueue {
public:
    static constexpr int kLineBytesPerSecond = 960;
    // How far ahead of the wire the port is fed.
    static constexpr int kLeadMs = 50;
    // Bytes waiting beyond this (about 17 s of line) are dropped and counted.
    static constexpr std::size_t kMaxWaitingBytes = 16 * 1024;
    // What a command is: a register index, or kNoRegister ("#", "*").
    static constexpr int kNoRegister = -1;
    enum class Order { Merges, Kept };

    // write hands bytes to the port; released tells which command just left.
    SendQueue(EventLoop& loop, std::function<void(std::string_view)> write, std::function<void(int reg)> released = {});
    ~SendQueue();
    SendQueue(const SendQueue&) = delete;
    SendQueue& operator=(const SendQueue&) = delete;

    // A command that merges stands in for a waiting one of the same
    // register; one that is kept keeps its place and is never merged over.
    void send(std::string bytes, int reg, Order order);
    // Forgets what waits and the line's backlog (the port closed).
    void clear();

    // Milliseconds from now until a command given now would start to leave.
    std::int64_t delayMs() const;
    std::size_t waitingBytes() const { return waitingBytes_; }
    std::size_t waitingCommands() const { return waiting_.size(); }
    std::uint64_t droppedBytes() const { return droppedBytes_; }

private:
    struct Entry {
        int reg;
        Order order;
        std::string bytes;
    };

    EventLoop& loop_;
    std::function<void(std::string_view)> write_;
    std::function<void(int)> released_;
    std::unique_ptr<Timer> timer_;
    std::deque<Entry> waiting_;
    std::size_t waitingBytes_ = 0;
    std::uint64_t droppedBytes_ = 0;
    // When the bytes already handed to the port will have left, in
    // microseconds on the loop's clock.
    std::int64_t lineFreeAtUs_ = 0;

    bool merge(const std::string& bytes, int reg);
    void pump();
};

} // namespace brv
