#pragma once

#include "app/port_access.h"
#include "device/event_loop.h"
#include "device/serial_port.h"
#include "sim/emulated_unit.h"

#include <QString>

#include <map>
#include <memory>
#include <string>

namespace brv::test {

// A bench of serial ports for GUI tests, under the test's event loop: a
// port can be present or missing, busy (held by another program), and have
// an emulated unit on its far side. Bytes cross in both directions as
// posted work of the loop, as a real port's event thread hands them over.
class EmulatedPorts {
public:
    explicit EmulatedPorts(EventLoop& loop) : loop_(loop) {}
    ~EmulatedPorts();

    // A free port with nothing attached (the program sees silence).
    void addPort(const QString& name);
    // A port held by someone else: present, but it does not open.
    void addBusyPort(const QString& name);
    // A port with an emulated unit on it, returned for the test to steer.
    sim::EmulatedUnit& addUnit(const QString& name, sim::UnitOptions options = fastUnit());
    // Takes the port away, as a pulled adapter: an open one hangs up.
    void removePort(const QString& name);

    TPortAccess access();

    // The names the program currently holds open.
    QStringList openPorts() const;
    // Every name the enumeration looked for, in order.
    QStringList tried;
    // Every byte the program sent on each port, in order.
    std::map<QString, std::string> sent;

    // An emulated unit that answers without the line's pacing.
    static sim::UnitOptions fastUnit();

    class BenchPort;

private:
    struct Slot {
        bool busy = false;
        std::unique_ptr<sim::EmulatedUnit> unit;
        BenchPort* openBy = nullptr;
    };
    EventLoop& loop_;
    std::map<QString, Slot> slots_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

    Slot* find(const std::string& name);
    friend class BenchPort;
};

} // namespace brv::test
