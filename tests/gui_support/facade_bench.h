#pragma once

#include "control/facade_fan_out.h"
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
// and a real facade whose change events reach the pages through the
// window's own fan-out.
struct FacadeBench {
    explicit FacadeBench(int count) {
        // All at once, as LinkHarness::bringUp does for one: brought up one
        // after the other, the first links would time out meanwhile.
        for (int i = 1; i <= count; ++i) {
            units.push_back(std::make_unique<LinkHarness>(loop, i));
            units.back()->link->setPortName("COM" + std::to_string(i));
        }
        loop.advance(501);
        for (auto& u : units) u->port->receive("DEV12\r\n");
        loop.advance(1 + 500 + 500);
        for (auto& u : units) u->port->takeSent();
        wire.resize(units.size());
        wiring.onFacadeChange = [this](Reg r, TLvxNotifyEvent handler) {
            fanOut.onFacadeChange(r, std::move(handler));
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
    void report(int n, const std::string& line) {
        units[static_cast<std::size_t>(n - 1)]->port->receive(line + "\r\n");
    }
    // What unit n was sent since the last look, without the link's own
    // keep-alive probes.
    std::string sent(int n) {
        carry();
        drain();
        std::string s;
        s.swap(wire[static_cast<std::size_t>(n - 1)]);
        return s;
    }
    void takeAllSent() {
        carry();
        drain();
        for (auto& w : wire) w.clear();
    }

    // Moves virtual time on, a millisecond at a time, with every unit
    // answering its link's keep-alive probes as a unit does.
    void advance(std::int64_t ms) {
        for (std::int64_t i = 0; i < ms; ++i) {
            loop.advance(1);
            drain();
        }
    }

    // The lines carry what waits for them.
    void carry() {
        std::vector<Tlvx7340r*> links;
        for (auto& u : units) links.push_back(u->link.get());
        carryWaiting(loop, links);
    }

    void drain() {
        for (std::size_t i = 0; i < units.size(); ++i) {
            const std::string bytes = units[i]->port->takeSent();
            bool probed = false;
            for (char c : bytes) {
                if (c == '?') probed = true;
                else wire[i] += c;
            }
            if (probed) units[i]->port->receive("DEV12\r\n");
        }
    }

    VirtualEventLoop loop;
    std::vector<std::unique_ptr<LinkHarness>> units;
    std::vector<std::string> wire; // per unit, probes left out
    TMultiLvx7340r facade;
    TFacadeFanOut fanOut{facade};
    PageWiring wiring;
};

} // namespace brv::test
