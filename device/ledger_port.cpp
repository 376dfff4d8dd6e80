#include "device/ledger_port.h"

namespace brv {

LedgerPort::LedgerPort(std::unique_ptr<SerialPort> inner, CommandLedger& ledger, int unit)
    : inner_(std::move(inner)), ledger_(ledger), unit_(unit) {
    inner_->OnPortOpen = [this](SerialPort&) {
        if (auto fn = OnPortOpen) fn(*this);
    };
    inner_->ReceiveCallBack = [this](const std::string& data) {
        ledger_.received(unit_, data);
        lossNoted_ = false;
        if (auto fn = ReceiveCallBack) fn(data);
    };
    inner_->OnPortClose = [this](SerialPort&) {
        ledger_.cutLine(unit_);
        if (auto fn = OnPortClose) fn(*this);
    };
    inner_->OnLineLost = [this](SerialPort&) {
        ledger_.cutLine(unit_);
        // A server that stays away loses every retry's line: the loss is
        // noted once until the line carries something again.
        if (!lossNoted_) ledger_.note(unit_, "line lost");
        lossNoted_ = true;
        if (auto fn = OnLineLost) fn(*this);
    };
}

LedgerPort::~LedgerPort() {
    inner_->OnPortClose = nullptr;
    inner_->Close();
}

void LedgerPort::SendString(std::string_view data) {
    // What a closed port drops never reached the unit.
    if (inner_->Opened()) ledger_.sent(unit_, data);
    inner_->SendString(data);
}

} // namespace brv
