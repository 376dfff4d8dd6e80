#pragma once

#include "device/com_error.h"
#include "device/serial_port.h"

#include <functional>
#include <string>
#include <vector>

namespace brv::test {

// A serial port that records what is sent and lets a test inject received
// chunks, on the test's own thread.
class FakePort final : public SerialPort {
public:
    void setPort(const std::string& name) override { port_ = name; }
    const std::string& Port() const override { return port_; }
    bool Opened() const override { return opened_; }
    void Open() override;
    void Close() override;
    void SendString(std::string_view data) override;
    void setReceiveMode(TReceiveMode mode) override { mode_ = mode; }

    // Delivers bytes as one arrival from the line.
    void receive(const std::string& chunk);
    // The line goes away, as an unplugged adapter: raises OnLineLost.
    void loseLine();
    // Everything sent since the last take, then forgets it.
    std::string takeSent();

    // When set, every send is also logged here as "<unit> <bytes>", so that a
    // test sees the order across several ports.
    std::vector<std::string>* wireLog = nullptr;
    int unit = 0;
    // When set, every send is also handed here (a unit on the far side).
    std::function<void(const std::string& bytes)> farEnd;

    std::string sent;                                       // every byte sent since the last takeSent()
    std::vector<std::string> sends;                         // one entry per SendString call
    bool failOpen = false;                                  // the next Open throws, as a missing port does
    PortProblem openProblem{"no device", "no such device"}; // what that Open says
    int openCount = 0;                                      // opens that succeeded
    int openAttempts = 0;                                   // every Open of a closed port
    TReceiveMode mode_ = TReceiveMode::rmTERM;

private:
    std::string port_;
    bool opened_ = false;
};

} // namespace brv::test
