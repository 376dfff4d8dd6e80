#pragma once

#include "device/event_loop.h"
#include "device/unit_link.h"
#include "sim/emulated_unit.h"

#include <memory>
#include <vector>

namespace brv::sim {

// Emulated units 1 to N, each wired to a unit link of its own on one event
// loop, with no real line in between: bytes cross as posted work of the
// loop, as a port's event thread hands them over. Under virtual time it runs
// a show against units in a fraction of its length (the pre-flight check)
// and drives the player's tests.
class UnitBench {
public:
    UnitBench(EventLoop& loop, int count, UnitOptions options);
    ~UnitBench();
    UnitBench(const UnitBench&) = delete;
    UnitBench& operator=(const UnitBench&) = delete;

    int count() const { return static_cast<int>(slots_.size()); }
    // Unit 1 to count(); the link's Tag is its unit number.
    Tlvx7340r& link(int unit) const { return *slots_.at(static_cast<std::size_t>(unit - 1)).link; }
    EmulatedUnit& unit(int unit) const { return *slots_.at(static_cast<std::size_t>(unit - 1)).unit; }
    // The unit's line is lost (its link hears a hang-up and looks for the
    // port again, in vain), or comes back (the link's next look finds it).
    void hangUp(int unit);
    void comeBack(int unit);

    class LinePort;

private:
    struct Slot {
        std::unique_ptr<EmulatedUnit> unit;
        LinePort* port = nullptr; // owned by the link
        std::unique_ptr<Tlvx7340r> link;
    };
    std::vector<Slot> slots_;
};

} // namespace brv::sim
