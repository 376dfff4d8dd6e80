#include "device/routed_port.h"

#include "device/com_port.h"
#include "device/net_port.h"
#include "device/port_relay.h"

namespace brv {

RoutedPort::RoutedPort(EventLoop& loop, Resolve resolve) : loop_(loop), resolve_(std::move(resolve)) {}

RoutedPort::~RoutedPort() {
    if (!inner_) return;
    inner_->OnPortClose = nullptr;
    inner_->Close();
}

void RoutedPort::Open() {
    if (Opened()) return;
    PortTarget target = resolve_(port_);
    std::unique_ptr<SerialPort> next;
    if (target.net) {
        next = std::make_unique<TNetPort>(loop_, *target.net);
    } else {
        next = std::make_unique<TComPort>(loop_, [path = target.path](const std::string&) { return path; });
    }
    next->setPort(port_);
    next->setReceiveMode(mode_);
    relayCallbacks(*next, *this);
    // The port of the last session goes now: it is closed, and no callback
    // of it runs from here on.
    inner_ = std::move(next);
    inner_->Open();
}

void RoutedPort::Close() {
    if (inner_) inner_->Close();
}

void RoutedPort::SendString(std::string_view data) {
    if (inner_) inner_->SendString(data);
}

void RoutedPort::setReceiveMode(TReceiveMode mode) {
    mode_ = mode;
    if (inner_) inner_->setReceiveMode(mode);
}

} // namespace brv
