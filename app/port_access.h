#pragma once

#include "app/port_names.h"
#include "device/event_loop.h"
#include "device/serial_port.h"

#include <QString>

#include <functional>
#include <memory>

namespace brv {

// How the main window reaches serial ports: a port for each unit link, and
// the presence test of the enumeration. The program uses TComPort; tests
// put emulated or fake ports behind it.
struct TPortAccess {
    std::function<std::unique_ptr<SerialPort>()> makePort;
    // The name leads to a port, whether or not it opens now.
    std::function<bool(const QString& name)> present;
    // Where a port name leads, for the operator to read ("" when unknown).
    std::function<QString(const QString& name)> describe;
    PlatformFamily family = kThisPlatform;
};

// A RoutedPort for every port: names lead, through resolver, to a local
// device (TComPort) or a network serial server (NetPort). With a ports
// folder every name is present (its entry may appear later); without one, a
// name is present when its device node exists. Nothing is opened to tell.
TPortAccess comPortAccess(EventLoop& loop, TPortResolver resolver);

} // namespace brv
