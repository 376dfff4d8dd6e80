#pragma once

#include "device/command_ledger.h"
#include "device/serial_port.h"

#include <memory>

namespace brv {

// A unit's port with every line it sends and receives written into the
// command ledger under the unit's number, and a note when its line is lost
// (once for a run of losses with nothing received between them); otherwise
// it is the port it wraps.
class LedgerPort final : public SerialPort {
public:
    LedgerPort(std::unique_ptr<SerialPort> inner, CommandLedger& ledger, int unit);
    ~LedgerPort() override;

    void setPort(const std::string& name) override { inner_->setPort(name); }
    const std::string& Port() const override { return inner_->Port(); }
    bool Opened() const override { return inner_->Opened(); }
    void Open() override { inner_->Open(); }
    void Close() override { inner_->Close(); }
    void SendString(std::string_view data) override;
    void setReceiveMode(TReceiveMode mode) override { inner_->setReceiveMode(mode); }
    PortProblem Problem() const override { return inner_->Problem(); }
    std::string Peer() const override { return inner_->Peer(); }

private:
    std::unique_ptr<SerialPort> inner_;
    CommandLedger& ledger_;
    int unit_;
    bool lossNoted_ = false;
};

} // namespace brv
