#pragma once

#include "device/event_loop.h"
#include "device/net_address.h"
#include "device/serial_port.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace brv {

// Where a port name leads: a device to open, or a network serial server.
struct PortTarget {
    std::string path;
    std::optional<NetAddress> net;
};

// The port a unit link owns when its name may lead to a local device or to
// a network serial server: each Open resolves the name afresh and opens a
// TComPort or a NetPort behind this one, whose callbacks it passes on. The
// link cannot tell which one it drives.
class RoutedPort final : public SerialPort {
public:
    using Resolve = std::function<PortTarget(const std::string& name)>;

    RoutedPort(EventLoop& loop, Resolve resolve);
    ~RoutedPort() override;

    void setPort(const std::string& name) override { port_ = name; }
    const std::string& Port() const override { return port_; }
    bool Opened() const override { return inner_ && inner_->Opened(); }
    void Open() override;
    void Close() override;
    void SendString(std::string_view data) override;
    void setReceiveMode(TReceiveMode mode) override;
    PortProblem Problem() const override { return inner_ ? inner_->Problem() : PortProblem{}; }
    std::string Peer() const override { return inner_ ? inner_->Peer() : std::string(); }

private:
    EventLoop& loop_;
    Resolve resolve_;
    std::string port_;
    TReceiveMode mode_ = TReceiveMode::rmTERM;
    std::unique_ptr<SerialPort> inner_;
};

} // namespace brv
