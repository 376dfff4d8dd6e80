#pragma once

#include "control/page_wiring.h"
#include "device/unit_facade.h"
#include "device/virtual_event_loop.h"
#include "tests/support/link_harness.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace brv::test {

// Units 1 to count on fake ports under virtual time, connected and ready,
// and a real facade with a window-like fan-out of its change events: every
// handler registered for a register runs, in order of registration.
struct FacadeBench {
    explicit FacadeBench(int count) {
        for (int i = 1; i <= count; ++i) {
            units.push_back(std::make_unique<LinkHarness>(loop, i));
            units.back()->bringUp("COM" + std::to_string(i));
        }
        for (std::size_t r = 0; r < kRegisterCount; ++r)
            facade.changeEvent(static_cast<Reg>(r)) = [this, r](Tlvx7340r* sender, int unit) {
                // A copy: a handler may register another one.
                const auto handlers = fanOut[r];
                for (const auto& handler : handlers) handler(sender, unit);
            };
        wiring.onFacadeChange = [this](Reg r, TLvxNotifyEvent handler) {
            fanOut[indexOf(r)].push_back(std::move(handler));
        };
        wiring.onBlink = [](std::function<void()>) {};
    }

    ~FacadeBench() { facade.RemoveAllUnits(); }

    // Adds the units to the facade in this order and forgets the dump
    // requests that go out.
    void select(std::initializer_list<int> numbers) {
        for (int n : numbers) facade.AddUnit(link(n));
        takeAllSent();
    }

    Tlvx7340r* link(int n) { return units[static_cast<std::size_t>(n - 1)]->link.get(); }
    // A reply line from unit n, CR LF added.
    void report(int n, const std::string& line) { units[static_cast<std::size_t>(n - 1)]->port->receive(line + "\r\n"); }
    // What unit n was sent since the last look.
    std::string sent(int n) { return units[static_cast<std::size_t>(n - 1)]->port->takeSent(); }
    void takeAllSent() {
        for (auto& u : units) u->port->takeSent();
    }

    VirtualEventLoop loop;
    std::vector<std::unique_ptr<LinkHarness>> units;
    TMultiLvx7340r facade;
    std::array<std::vector<TLvxNotifyEvent>, kRegisterCount> fanOut;
    PageWiring wiring;
};

} // namespace brv::test
