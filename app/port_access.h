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
    PlatformFamily family = kThisPlatform;
};

// TComPort for every port, with names turned into devices by resolver.
TPortAccess comPortAccess(EventLoop& loop, PortResolver resolver);

} // namespace brv
