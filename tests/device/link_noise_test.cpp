// A link behind a noisy line, against an emulated unit paced like the real
// line, under virtual time: noise neither keeps a dead unit alive nor keeps
// a live one from being found.

#include "device/unit_link.h"
#include "sim/emulated_unit.h"

#include "tests/support/link_harness.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

namespace brv {
namespace {

using test::LinkHarness;

// The link's port wired to an emulated unit; bytes cross as posted work.
struct NoisyLine {
    explicit NoisyLine(int noiseEveryMs) {
        sim::UnitOptions o;
        o.faults.noiseEveryMs = noiseEveryMs;
        o.faults.seed = 7;
        unit = std::make_unique<sim::EmulatedUnit>(loop, o, [this](std::string_view bytes) {
            loop.post([this, b = std::string(bytes)] { h.port->receive(b); });
        });
        h.port->farEnd = [this](const std::string& bytes) { unit->receive(bytes); };
        h.link->setPortName("COM1");
    }
    // Runs until done() or ms have passed; the time it took, or -1.
    std::int64_t runUntil(const std::function<bool()>& done, std::int64_t ms) {
        const std::int64_t start = loop.now();
        while (loop.now() - start < ms) {
            if (done()) return loop.now() - start;
            loop.advance(1);
        }
        return done() ? ms : -1;
    }

    VirtualEventLoop loop;
    LinkHarness h{loop, 1};
    std::unique_ptr<sim::EmulatedUnit> unit;
};

TEST(LinkNoise, ALiveUnitIsFoundAndADeadOneLetGo) {
    for (const int every : {100, 1000}) {
        SCOPED_TRACE("12 bytes of noise every " + std::to_string(every) + " ms");
        NoisyLine line(every);
        const std::int64_t identified = line.runUntil([&] { return line.h.link->Connected(); }, 10000);
        EXPECT_GE(identified, 0) << "not identified within 10 s";
        ASSERT_GE(line.runUntil([&] { return line.h.link->Ready(); }, 20000), 0);

        // The unit dies; its noise goes on.
        sim::Faults dead = line.unit->faults();
        dead.silentAfterLines = 0;
        line.unit->setFaults(dead);
        const std::int64_t reset = line.runUntil([&] { return !line.h.link->Connected(); }, 10000);
        EXPECT_GE(reset, 0) << "a dead unit behind noise stays connected";
        EXPECT_LE(reset, 4500);
    }
}

} // namespace
} // namespace brv
