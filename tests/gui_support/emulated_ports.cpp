#include "tests/gui_support/emulated_ports.h"

#include "device/com_error.h"

#include <cerrno>

namespace brv::test {

class EmulatedPorts::BenchPort final : public SerialPort {
public:
    explicit BenchPort(EmulatedPorts& bench) : bench_(bench), benchAlive_(bench.alive_) {}
    ~BenchPort() override {
        Close();
        *alive_ = false;
    }

    void setPort(const std::string& name) override { name_ = name; }
    const std::string& Port() const override { return name_; }
    bool Opened() const override { return opened_; }

    void Open() override {
        if (opened_) return;
        Slot* slot = bench_.find(name_);
        if (!slot)
            throw EComError("TCOMPORT : cannot open " + name_ + "\rNo such file or directory",
                            deviceProblem(ENOENT, ""));
        if (slot->busy || slot->openBy)
            throw EComError("TCOMPORT : cannot open " + name_ + "\rDevice or resource busy", heldBy(0));
        slot->openBy = this;
        opened_ = true;
        ++generation_;
        if (OnPortOpen) OnPortOpen(*this);
    }

    void Close() override {
        if (!opened_) return;
        opened_ = false;
        ++generation_;
        if (*benchAlive_)
            if (Slot* slot = bench_.find(name_); slot && slot->openBy == this) slot->openBy = nullptr;
        if (OnPortClose) OnPortClose(*this);
    }

    void SendString(std::string_view data) override {
        if (!opened_) return;
        bench_.sent[QString::fromStdString(name_)] += data;
        bench_.loop_.post([bench = &bench_, alive = benchAlive_, name = name_, bytes = std::string(data)] {
            if (!*alive) return;
            if (Slot* s = bench->find(name); s && s->unit) s->unit->receive(bytes);
        });
    }

    void setReceiveMode(TReceiveMode) override {}

    // Bytes from the far side, handed over on the loop; dropped when the
    // port closed or hung up meanwhile.
    void deliver(std::string bytes) {
        bench_.loop_.post([this, alive = alive_, g = generation_, bytes = std::move(bytes)] {
            if (*alive && opened_ && g == generation_ && ReceiveCallBack) ReceiveCallBack(bytes);
        });
    }

    // The far side went away: nothing more arrives, and the loss of the line
    // is reported on the loop, as a real port's event thread does.
    void hangUp() {
        const unsigned g = ++generation_;
        bench_.loop_.post([this, alive = alive_, g] {
            if (*alive && opened_ && g == generation_ && OnLineLost) OnLineLost(*this);
        });
    }

private:
    EmulatedPorts& bench_;
    std::shared_ptr<bool> benchAlive_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
    std::string name_;
    bool opened_ = false;
    unsigned generation_ = 0;
};

EmulatedPorts::~EmulatedPorts() {
    *alive_ = false;
    slots_.clear();
}

EmulatedPorts::Slot* EmulatedPorts::find(const std::string& name) {
    auto it = slots_.find(QString::fromLatin1(name));
    return it == slots_.end() ? nullptr : &it->second;
}

void EmulatedPorts::addPort(const QString& name) { slots_[name]; }

void EmulatedPorts::addBusyPort(const QString& name) { slots_[name].busy = true; }

sim::EmulatedUnit& EmulatedPorts::addUnit(const QString& name, sim::UnitOptions options) {
    Slot& slot = slots_[name];
    const std::string key = name.toStdString();
    slot.unit = std::make_unique<sim::EmulatedUnit>(loop_, std::move(options), [this, key](std::string_view bytes) {
        if (Slot* s = find(key); s && s->openBy) s->openBy->deliver(std::string(bytes));
    });
    return *slot.unit;
}

void EmulatedPorts::removePort(const QString& name) {
    auto it = slots_.find(name);
    if (it == slots_.end()) return;
    if (it->second.openBy) it->second.openBy->hangUp();
    slots_.erase(it);
}

TPortAccess EmulatedPorts::access() {
    TPortAccess access;
    access.makePort = [this] { return std::make_unique<BenchPort>(*this); };
    access.present = [this](const QString& name) {
        tried << name;
        return find(name.toStdString()) != nullptr;
    };
    return access;
}

QStringList EmulatedPorts::openPorts() const {
    QStringList names;
    for (const auto& [name, slot] : slots_)
        if (slot.openBy) names << name;
    return names;
}

sim::UnitOptions EmulatedPorts::fastUnit() {
    sim::UnitOptions options;
    options.pace = 0;
    return options;
}

} // namespace brv::test
