#include "device/send_queue.h"

#include "device/command_table.h"
#include "device/virtual_event_loop.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace brv {
namespace {

constexpr auto kKept = SendQueue::Order::Kept;
constexpr int kNone = SendQueue::kNoRegister;

// A queue on virtual time whose port records each hand-over with its time.
struct QueueBench {
    VirtualEventLoop loop;
    std::vector<std::pair<std::int64_t, std::string>> wire;
    SendQueue queue{loop, [this](std::string_view bytes) { wire.emplace_back(loop.now(), std::string(bytes)); }};

    // The register writes of a burst, as the link gives them.
    void write(Reg r, std::uint32_t value) {
        queue.send(setCommand(r, value), static_cast<int>(indexOf(r)),
                   replacesLastWrite(r) ? SendQueue::Order::Merges : kKept);
    }
    std::string all() {
        loop.advance(60'000);
        std::string s;
        for (const auto& [at, bytes] : wire) s += bytes + " ";
        return s;
    }
};

struct Write {
    Reg reg;
    std::uint32_t value;
};

// A burst given while the line is busy with a long command, and what then
// goes out, in order.
TEST(SendQueue, MergesOnlyWritesThatReplaceAValueAndNeverAcrossAnOrderedCommand) {
    struct Case {
        const char* what;
        std::vector<Write> burst;
        const char* wire;
    } cases[] = {
        {"T-bar moves merge, last wins", {{Reg::TBARPO, 1}, {Reg::TBARPO, 2}, {Reg::TBARPO, 3}}, "3N "},
        {"CUT after the T-bar keeps its place behind it",
         {{Reg::TBARPO, 10}, {Reg::TBARPO, 20}, {Reg::CUT, 1}},
         "20N 1L "},
        {"a preview after TAKE does not stand in for the one before it",
         {{Reg::ICHP, 3}, {Reg::TAKE, 1}, {Reg::ICHP, 5}},
         "3c 1G 5c "},
        {"different registers keep their order", {{Reg::BRGTM, 7}, {Reg::CONTRM, 8}, {Reg::BRGTM, 9}}, "9B 8D "},
        {"an input address keeps the per-input writes it addresses",
         {{Reg::PCHAN, 3}, {Reg::PENA, 1}, {Reg::PCHAN, 4}, {Reg::PENA, 0}},
         "3PC 1PE 4PC 0PE "},
        {"each freeze toggle goes out", {{Reg::IFRZM, 1}, {Reg::IFRZM, 0}}, "1Z 0Z "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QueueBench b;
        b.queue.send(std::string(100, 'x'), kNone, kKept); // the line is busy for ~104 ms
        for (const Write& w : c.burst) b.write(w.reg, w.value);
        const std::string wire = b.all();
        EXPECT_EQ(wire, std::string(100, 'x') + " " + c.wire);
    }
}

TEST(SendQueue, AnIdleLineSendsAtOnceAndABurstLeavesAtTheLineRate) {
    QueueBench b;
    b.queue.send("3c", kNone, kKept);
    ASSERT_EQ(b.wire.size(), 1u); // nothing held back on a free line
    EXPECT_EQ(b.wire[0].first, 0);
    for (int i = 0; i < 100; ++i) b.queue.send("12345678", kNone, kKept); // 800 bytes, ~833 ms of line
    EXPECT_GT(b.queue.delayMs(), 800);
    EXPECT_LE(b.queue.delayMs(), 840);
    b.loop.advance(400);
    // Fed no faster than the line carries, at most the lead ahead.
    const std::size_t handed = 2 + 8 * (b.wire.size() - 1);
    EXPECT_LE(handed * 1000 / SendQueue::kLineBytesPerSecond, 400u + SendQueue::kLeadMs + 9);
    EXPECT_GE(handed * 1000 / SendQueue::kLineBytesPerSecond, 400u - 10);
    b.loop.advance(600);
    EXPECT_EQ(b.wire.size(), 101u);
    EXPECT_EQ(b.queue.delayMs(), 0);
}

TEST(SendQueue, WhatWaitsIsBoundedAndClearedWithThePort) {
    QueueBench b;
    for (int i = 0; i < 3000; ++i) b.queue.send("12345678", kNone, kKept);
    EXPECT_LE(b.queue.waitingBytes(), SendQueue::kMaxWaitingBytes);
    EXPECT_GT(b.queue.droppedBytes(), 0u);
    b.queue.clear();
    EXPECT_EQ(b.queue.delayMs(), 0);
    const std::size_t before = b.wire.size();
    b.loop.advance(10'000);
    EXPECT_EQ(b.wire.size(), before); // nothing goes out after the close
}

} // namespace
} // namespace brv
