#pragma once

#include "device/command_table.h"
#include "device/register_types.h"
#include "device/unit_link.h"

#include <cstdint>
#include <string>
#include <vector>

namespace brv {

// The selected units driven as one. Reads return the first selected unit's
// mirror and set AllSame; writes go to every selected unit in selection
// order; a report from any selected unit comes out of the facade's change
// event of the same name, with AllSame already computed and the reporting
// link and unit number passed on.
//
// The facade refers to links it does not own. A link must be removed before
// it is destroyed; destroying the facade disconnects it from the links still
// listed.
class TMultiLvx7340r {
public:
    TMultiLvx7340r();
    ~TMultiLvx7340r();
    TMultiLvx7340r(const TMultiLvx7340r&) = delete;
    TMultiLvx7340r& operator=(const TMultiLvx7340r&) = delete;

    // Appends the link, takes over its 158 change events (replacing whatever
    // handler it had) and asks it for a full dump. A link already listed is
    // left as it is: nothing is added, connected or sent.
    void AddUnit(Tlvx7340r* link);
    // Removes the link if listed, then asks every remaining unit, in list
    // order, for a full dump.
    void RemoveUnit(Tlvx7340r* link);
    // Disconnects the change events of the link at that position and drops
    // it from the list; its other events are left alone. Sends nothing.
    void RemoveUnitAt(int index);
    void RemoveAllUnits();

    // First list position of the unit with that number (Tag), or -1.
    int IndexOfUnit(int unitNumber) const;
    // Unit number (Tag) at that position, or -1.
    int UnitNumberAt(int index) const;
    int UnitCount() const { return static_cast<int>(units_.size()); }
    const std::vector<Tlvx7340r*>& Units() const { return units_; }

    // The selected units whose line is too busy for a live command
    // (Tlvx7340r::lineBusy), in list order.
    std::vector<Tlvx7340r*> busyUnits() const;
    // Why a live command is refused now ("unit 3's line is busy: a command
    // would leave 4.2 s late"), or empty when every selected line can take
    // one.
    std::string lineBusyReason() const;

    // The result of the last comparison made by a getter or a change event.
    bool AllSame() const { return allSame_; }

    // A read by register: the first unit's mirror, with AllSame; with no
    // unit, the register's default and AllSame unchanged.
    std::uint32_t get(Reg r) const;
    // A write by register to every listed link: a command register sends,
    // a mirror-only one stores in each link's mirror, QUERYALL does nothing.
    void set(Reg r, std::uint32_t value);
    // What a read gives with no unit: 1 for edglevel1 and edglevel2, else 0.
    static std::uint32_t defaultValue(Reg r);

    // Named register properties, as the link's (four names capitalised:
    // SeqSelection, SeqValidation, SeqCurrent, TakeEvalable).
#define BRV_SETTER_Command(setter, name, type) \
    void setter(type v) { set(Reg::name, static_cast<std::uint32_t>(v)); }
#define BRV_SETTER_MirrorOnly BRV_SETTER_Command
#define BRV_SETTER_ReadOnly(setter, name, type)
#define BRV_REGISTER(index, command, prefix, name, property, setter, facade, kind, access) \
    BRV_VALUE_TYPE(kind) facade() const { return static_cast<BRV_VALUE_TYPE(kind)>(get(Reg::name)); } \
    BRV_SETTER_##access(setter, name, BRV_VALUE_TYPE(kind))
#include "device/registers.def"
#undef BRV_SETTER_Command
#undef BRV_SETTER_MirrorOnly
#undef BRV_SETTER_ReadOnly

    // One change event per register: OnDEVchange, OnICHPchange, ... Sender
    // is the reporting link, the number its unit number.
#define BRV_REGISTER(index, command, prefix, name, property, setter, facade, kind, access) \
    TLvxNotifyEvent On##name##change;
#include "device/registers.def"

    TLvxNotifyEvent& changeEvent(Reg r);

private:
    std::vector<Tlvx7340r*> units_;
    mutable bool allSame_ = false;

    bool compareMirrors(Reg r) const;
    bool comparePerInput(Reg r, int unitNumber) const;
    void UnitChanged(Reg r, Tlvx7340r* sender, int unitNumber);
    static void disconnect(Tlvx7340r& link);
};

} // namespace brv
