#include "device/unit_facade.h"

#include <algorithm>
#include <array>

namespace brv {

namespace {

using EventMember = TLvxNotifyEvent TMultiLvx7340r::*;
constexpr std::array<EventMember, kRegisterCount> kChangeEvents{{
#define BRV_REGISTER(index, command, prefix, name, property, setter, facade, kind, access) \
    &TMultiLvx7340r::On##name##change,
#include "device/registers.def"
}};

} // namespace

TMultiLvx7340r::TMultiLvx7340r() = default;

TMultiLvx7340r::~TMultiLvx7340r() {
    // The links outlive the facade: none may call back into it.
    for (Tlvx7340r* link : units_) disconnect(*link);
}

TLvxNotifyEvent& TMultiLvx7340r::changeEvent(Reg r) { return this->*kChangeEvents[indexOf(r)]; }

std::uint32_t TMultiLvx7340r::defaultValue(Reg r) { return (r == Reg::EDGLEVEL1 || r == Reg::EDGLEVEL2) ? 1 : 0; }

void TMultiLvx7340r::disconnect(Tlvx7340r& link) {
    for (std::size_t i = 0; i < kRegisterCount; ++i) link.changeEvent(static_cast<Reg>(i)) = nullptr;
}

void TMultiLvx7340r::AddUnit(Tlvx7340r* link) {
    if (!link || std::find(units_.begin(), units_.end(), link) != units_.end()) return;
    units_.push_back(link);
    for (std::size_t i = 0; i < kRegisterCount; ++i) {
        const Reg r = static_cast<Reg>(i);
        link->changeEvent(r) = [this, r](Tlvx7340r* sender, int unitNumber) { UnitChanged(r, sender, unitNumber); };
    }
    link->SendQueryAll();
}

void TMultiLvx7340r::RemoveUnit(Tlvx7340r* link) {
    const auto it = std::find(units_.begin(), units_.end(), link);
    if (it == units_.end()) return;
    RemoveUnitAt(static_cast<int>(it - units_.begin()));
    // Copy: a unit's reply cannot come back synchronously on a real port,
    // but nothing here relies on that.
    const std::vector<Tlvx7340r*> remaining = units_;
    for (Tlvx7340r* other : remaining) other->SendQueryAll();
}

void TMultiLvx7340r::RemoveUnitAt(int index) {
    if (index < 0 || index >= UnitCount()) return;
    Tlvx7340r* link = units_[static_cast<std::size_t>(index)];
    disconnect(*link);
    units_.erase(units_.begin() + index);
}

void TMultiLvx7340r::RemoveAllUnits() {
    while (!units_.empty()) RemoveUnitAt(0);
}

int TMultiLvx7340r::IndexOfUnit(int unitNumber) const {
    for (std::size_t i = 0; i < units_.size(); ++i)
        if (units_[i]->Tag() == unitNumber) return static_cast<int>(i);
    return -1;
}

int TMultiLvx7340r::UnitNumberAt(int index) const {
    if (index < 0 || index >= UnitCount()) return -1;
    return units_[static_cast<std::size_t>(index)]->Tag();
}

bool TMultiLvx7340r::compareMirrors(Reg r) const {
    if (units_.empty()) return true;
    const std::uint32_t first = units_.front()->mirror(r);
    return std::all_of(units_.begin(), units_.end(), [&](const Tlvx7340r* l) { return l->mirror(r) == first; });
}

bool TMultiLvx7340r::comparePerInput(Reg r, int unitNumber) const {
    const int reporting = IndexOfUnit(unitNumber);
    if (reporting < 0) return true;
    // The input the reporting unit attributed its report to.
    const std::uint32_t pchan = units_[static_cast<std::size_t>(reporting)]->paramChan();
    const int input = pchan > static_cast<std::uint32_t>(kInputCount) ? kInputCount : static_cast<int>(pchan);
    const std::uint32_t first = units_.front()->perInput(r, input);
    return std::all_of(units_.begin(), units_.end(),
                       [&](const Tlvx7340r* l) { return l->perInput(r, input) == first; });
}

std::uint32_t TMultiLvx7340r::get(Reg r) const {
    if (units_.empty()) return defaultValue(r);
    allSame_ = compareMirrors(r);
    return units_.front()->mirror(r);
}

void TMultiLvx7340r::set(Reg r, std::uint32_t value) {
    if (registerInfo(r).access == RegAccess::ReadOnly) return;
    // A write handler may change the selection: go over the list as it was.
    const std::vector<Tlvx7340r*> targets = units_;
    for (Tlvx7340r* link : targets) link->write(r, value);
}

void TMultiLvx7340r::UnitChanged(Reg r, Tlvx7340r* sender, int unitNumber) {
    allSame_ = perInputSlot(r) >= 0 ? comparePerInput(r, unitNumber) : compareMirrors(r);
    const TLvxNotifyEvent& event = changeEvent(r);
    if (!event) return;
    const TLvxNotifyEvent handler = event;
    handler(sender, unitNumber);
}

std::vector<Tlvx7340r*> TMultiLvx7340r::busyUnits() const {
    std::vector<Tlvx7340r*> busy;
    for (Tlvx7340r* link : units_)
        if (link->lineBusy()) busy.push_back(link);
    return busy;
}

std::string TMultiLvx7340r::lineBusyReason() const {
    std::string reason;
    for (const Tlvx7340r* link : busyUnits()) {
        const std::int64_t tenths = (link->sendDelayMs() + 50) / 100;
        reason += (reason.empty() ? "" : "; ") + ("unit " + std::to_string(link->Tag())) +
                  "'s line is busy: a command would leave " + std::to_string(tenths / 10) + "." +
                  std::to_string(tenths % 10) + " s late";
    }
    return reason;
}

} // namespace brv
