#include "sim/unit_bench.h"

#include "device/com_error.h"

#include <string>

namespace brv::sim {

// The link's side of the line. What crosses is posted, and dropped once the
// port is gone or closed.
class UnitBench::LinePort final : public SerialPort {
public:
    LinePort(EventLoop& loop, EmulatedUnit& unit) : loop_(loop), unit_(unit) {}
    ~LinePort() override { *alive_ = false; }

    void setPort(const std::string& name) override { name_ = name; }
    const std::string& Port() const override { return name_; }
    bool Opened() const override { return opened_; }
    void Open() override {
        if (!lineUp_) throw EComError("no line to " + name_);
        opened_ = true;
        if (OnPortOpen) OnPortOpen(*this);
    }
    void Close() override {
        if (!opened_) return;
        opened_ = false;
        if (OnPortClose) OnPortClose(*this);
    }
    void SendString(std::string_view data) override {
        if (!opened_) return;
        loop_.post([this, alive = alive_, bytes = std::string(data)] {
            if (*alive) unit_.receive(bytes);
        });
    }
    void setReceiveMode(TReceiveMode) override {}

    // The line goes away (the link hears of it once) or comes back.
    void setLineUp(bool up) {
        lineUp_ = up;
        if (!up && opened_ && OnLineLost) OnLineLost(*this);
    }

    void deliver(std::string_view bytes) {
        loop_.post([this, alive = alive_, bytes = std::string(bytes)] {
            if (*alive && opened_ && ReceiveCallBack) ReceiveCallBack(bytes);
        });
    }

private:
    EventLoop& loop_;
    EmulatedUnit& unit_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string name_;
    bool opened_ = false;
    bool lineUp_ = true;
};

UnitBench::UnitBench(EventLoop& loop, int count, UnitOptions options) {
    slots_.resize(static_cast<std::size_t>(count));
    for (int n = 1; n <= count; ++n) {
        Slot& slot = slots_[static_cast<std::size_t>(n - 1)];
        slot.unit = std::make_unique<EmulatedUnit>(loop, options, [&slot](std::string_view bytes) {
            if (slot.port) slot.port->deliver(bytes);
        });
        auto port = std::make_unique<LinePort>(loop, *slot.unit);
        slot.port = port.get();
        slot.link = std::make_unique<Tlvx7340r>(loop, std::move(port));
        slot.link->setTag(n);
        slot.link->setPortName("COM" + std::to_string(n));
    }
}

void UnitBench::hangUp(int unit) { slots_.at(static_cast<std::size_t>(unit - 1)).port->setLineUp(false); }

void UnitBench::comeBack(int unit) { slots_.at(static_cast<std::size_t>(unit - 1)).port->setLineUp(true); }

UnitBench::~UnitBench() {
    for (Slot& slot : slots_) {
        slot.link.reset();
        slot.port = nullptr;
    }
}

} // namespace brv::sim
