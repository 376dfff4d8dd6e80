#pragma once

#include "app/port_names.h"
#include "device/event_loop.h"
#include "device/serial_port.h"

#include <QString>

#include <functional>
#include <memory>

namespace brv {

// How the main window reaches serial ports: a port for each unit link, and
// the exclusive open-and-close of the enumeration. The program uses
// TComPort; tests put emulated or fake ports behind it.
struct TPortAccess {
    std::function<std::unique_ptr<SerialPort>()> makePort;
    // Opens the port exclusively and closes it at once; false when it is
    // missing or busy.
    std::function<bool(const QString& name)> tryOpen;
    // Where a port name leads, for the operator to read ("" when unknown).
    std::function<QString(const QString& name)> describe;
    PlatformFamily family = kThisPlatform;
};

// A RoutedPort for every port: names lead, through resolver, to a local
// device (TComPort) or a network serial server (TNetPort). A network port
// counts as present in the enumeration without a connection being tried:
// its server may come up later, and the link keeps trying.
TPortAccess comPortAccess(EventLoop& loop, PortResolver resolver);

} // namespace brv
