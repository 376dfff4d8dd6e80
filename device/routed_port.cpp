#include "device/routed_port.h"

#include "device/com_port.h"
#include "device/net_port.h"

namespace brv {

namespace {

// Every callback of inner calls the same callback of outer, with outer as
// the sender; read when they fire, so outer's owner may set them later.
void relayCallbacks(SerialPort& inner, SerialPort& outer) {
    inner.ReceiveCallBack = [&outer](const std::string& data) {
        if (auto fn = outer.ReceiveCallBack) fn(data);
    };
    inner.OnPortOpen = [&outer](SerialPort&) {
        if (auto fn = outer.OnPortOpen) fn(outer);
    };
    inner.OnPortClose = [&outer](SerialPort&) {
        if (auto fn = outer.OnPortClose) fn(outer);
    };
    inner.OnLineLost = [&outer](SerialPort&) {
        if (auto fn = outer.OnLineLost) fn(outer);
    };
}

} // namespace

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
        auto net = std::make_unique<NetPort>(loop_, *target.net);
        // A server that stays away reads the same through every attempt.
        if (inner_) net->setProblem(inner_->Problem());
        next = std::move(net);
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
