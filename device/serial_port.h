#pragma once

#include "device/port_problem.h"

#include <functional>
#include <string>
#include <string_view>

namespace brv {

enum class TReceiveMode { rmRAW, rmTERM };

// What a unit link needs of its serial port. TComPort is the real one; tests
// use a fake that records what is sent and injects received chunks. Every
// callback runs on the user-interface thread.
class SerialPort {
public:
    virtual ~SerialPort() = default;

    virtual void setPort(const std::string& name) = 0;
    virtual const std::string& Port() const = 0;
    virtual bool Opened() const = 0;
    // Throws EComError when the port cannot be opened; nothing stays open.
    virtual void Open() = 0;
    virtual void Close() = 0;
    // Queues the bytes and returns at once; dropped when the port is closed.
    virtual void SendString(std::string_view data) = 0;
    virtual void setReceiveMode(TReceiveMode mode) = 0;
    // Why the open port does not carry the line now, for the operator (a
    // network server not reached yet); empty while it does, or when the
    // port cannot tell. A failed Open says why in its EComError instead.
    virtual PortProblem Problem() const { return {}; }
    // The address a network port reaches, resolved ("" for a local port).
    virtual std::string Peer() const { return {}; }

    std::function<void(const std::string& data)> ReceiveCallBack;
    std::function<void(SerialPort& sender)> OnPortOpen;
    std::function<void(SerialPort& sender)> OnPortClose;
    // The line went away: a hang-up (adapter unplugged, far end closed) or an
    // I/O error. Raised at most once per open; the port stays open (and
    // sends nothing) until its owner closes it.
    std::function<void(SerialPort& sender)> OnLineLost;
};

} // namespace brv
