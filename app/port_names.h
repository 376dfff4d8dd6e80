#pragma once

#include "device/routed_port.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <string>

namespace brv {

// Port names keep the form of the serial-port interface the parameter files
// were written for: "COM5", and on the second platform family also the long
// form "\\.\COM12" for numbers above 9. Linux counts as the second family.
enum class PlatformFamily { Consumer, Second, Other };
inline constexpr PlatformFamily kThisPlatform = PlatformFamily::Second;

// The highest port number tried by the enumeration: 20, 256 or 0.
int upperPortNumber(PlatformFamily family);

// The name under which port n is opened: the long form above 9 on the
// second family, otherwise "COM" and the number.
QString enumerationName(int n, PlatformFamily family);

// "COM" and a whole number of at least 1 (case ignored); on the second
// family also the long form with a number of at least 10.
bool isValidPortName(const QString& name, PlatformFamily family = kThisPlatform);

// The port number of a name of either form (case ignored), or -1.
int portNumberOf(const QString& name);

// Where the enumeration starts: the number in the first port, 0 when it has
// none. The long form counts from its own number.
int enumerationStart(const QString& firstPort);

// The name as the configuration panel shows it: without a leading "\\.\".
QString displayPortName(const QString& name);

// The ports present now, in ascending number from the first port up to the
// family's upper number; unit n is bound to the n-th of them. present tells
// whether a name leads to a port at all, whether or not it opens now: a
// busy or forbidden port keeps its place, so the units after it stay on
// their own ports.
QStringList enumeratePorts(const QString& firstPort, PlatformFamily family,
                           const std::function<bool(const QString& name)>& present);

// Name to device: when portsFolder exists it is the whole port map (COMn
// opens portsFolder/comN); otherwise COMn opens /dev/ttyS(n-1). A name that
// is no port name maps to an empty path, which no port opens.
//
// A map entry that is a regular file (or a link to one) names a network
// serial server instead: its first line is "tcp://HOST:PORT" or
// "rfc2217://HOST:PORT" (see NetAddress). Only the first kMaxMapLine bytes
// are read; a file that holds no address stays a path, which no serial port
// opens.
class TPortResolver {
public:
    static constexpr std::size_t kMaxMapLine = 256;

    explicit TPortResolver(std::string portsFolder) : portsFolder_(std::move(portsFolder)) {}
    std::string pathFor(const std::string& name) const;
    // The ports folder exists: every port name is one of its entries.
    bool mapped() const;
    // The name leads to something now: a network server's entry, or a
    // device node (through the map's link, if any).
    bool exists(const std::string& name) const;
    // The name has its place in the installation: an entry of the ports
    // folder, even a link to an adapter that is not plugged in yet; without
    // a ports folder, a device node that exists.
    bool listed(const std::string& name) const;
    // Read afresh at every call, so that an edited map applies at the next open.
    PortTarget targetFor(const std::string& name) const;
    const std::string& portsFolder() const { return portsFolder_; }

private:
    std::string portsFolder_;
};

} // namespace brv
