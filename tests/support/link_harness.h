#pragma once

#include "device/unit_link.h"
#include "device/virtual_event_loop.h"
#include "tests/support/fake_port.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace brv::test {

// Lets virtual time run, a millisecond at a time, until none of the links
// has a command waiting for its line: a burst takes the line's own time.
template <class Links> void carryWaiting(VirtualEventLoop& loop, const Links& links) {
    auto waiting = [&] {
        for (const auto& link : links)
            if (link && link->sendQueue().waitingCommands() > 0) return true;
        return false;
    };
    for (int ms = 0; ms < 60'000 && waiting(); ++ms) loop.advance(1);
}

// One unit link on a fake port under virtual time, with what went out on
// the wire recorded per millisecond.
struct LinkHarness {
    using Timed = std::pair<std::int64_t, std::string>;

    LinkHarness(VirtualEventLoop& l, int tag) : loop(l) {
        auto owned = std::make_unique<FakePort>();
        port = owned.get();
        link = std::make_unique<Tlvx7340r>(loop, std::move(owned));
        link->setTag(tag);
    }

    // Opens the port and lets the link identify a unit of this model and
    // finish its (empty) dump: Connected and Ready, idle, nothing sent left.
    void bringUp(const std::string& portName = "COM1") {
        link->setPortName(portName);
        loop.advance(501);           // link-down events at 1, "?" at 501
        port->receive("DEV12\r\n");  // identified
        loop.advance(1 + 500 + 500); // Connected, "#" CR LF, Ready
        port->takeSent();
    }

    // Advances the clock one millisecond at a time and returns what was
    // sent, with the time it went out.
    std::vector<Timed> run(std::int64_t ms) {
        std::vector<Timed> wire;
        for (std::int64_t i = 0; i < ms; ++i) {
            loop.advance(1);
            if (!port->sent.empty()) wire.emplace_back(loop.now(), port->takeSent());
        }
        return wire;
    }

    VirtualEventLoop& loop;
    FakePort* port = nullptr; // owned by the link
    std::unique_ptr<Tlvx7340r> link;
};

} // namespace brv::test
